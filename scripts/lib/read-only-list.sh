# Sourced after xvfb-session.sh by scripts that photograph a reminder list the
# program cannot write. make_read_only_list LIST UID writes the list "待办" with
# one open reminder 交水电费 of that UID into the folder LIST, then makes the
# folder refuse writes: by a read-only bind mount for the superuser (whom
# permission bits do not bind; the script must run in a mount namespace of its
# own, unshare -m), else by chmod. make_list_writable LIST undoes it.
make_read_only_list() {
  local list=$1 uid=$2
  mkdir -p "$list"
  chmod 700 "$(dirname "$list")" "$list"
  printf '待办\n' >"$list/displayname"
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Corvane//Todo sync//ZH\r\nBEGIN:VTODO\r\nUID:%s\r\nSUMMARY:交水电费\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR\r\n' \
    "$uid" >"$list/$uid.ics"
  read_only_list=$list
  if [ "$(id -u)" = 0 ]; then
    mount --bind "$list" "$list"
    mount -o remount,bind,ro "$list"
  else
    chmod 500 "$list"
  fi
  trap 'make_list_writable; cleanup' EXIT
}

make_list_writable() {
  [ -n "${read_only_list:-}" ] || return 0
  if [ "$(id -u)" = 0 ]; then umount "$read_only_list"; else chmod 700 "$read_only_list"; fi
  read_only_list=""
}
