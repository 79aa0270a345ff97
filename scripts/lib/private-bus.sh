# Sourced (with no arguments) first thing by a script whose children must talk
# to a session bus of their own: the script runs again under dbus-run-session,
# so nothing reaches the user's bus and no bus is auto-launched for a private
# display and left running. The bus ends with the script.
if [ -z "${CORVANE_PRIVATE_BUS:-}" ]; then
  # The caller may have changed folder since it was started by a relative path.
  self=$0
  [ -e "$self" ] || self="$OLDPWD/$0"
  CORVANE_PRIVATE_BUS=1 exec dbus-run-session -- "$self" "$@"
fi
