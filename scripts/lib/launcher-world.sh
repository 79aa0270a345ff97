# Sourced after xvfb-session.sh by the launcher's screenshot scripts: desktop
# entries with coloured icons in a temporary XDG tree (`apps`; one, Ghost, has
# an icon no theme has) plus the system's own, and the user's scripts in a
# temporary shortcuts folder.
apps="$tmp/data/applications"
mkdir -p "$apps" "$tmp/icons" "$tmp/data-home/corvane/shortcuts"
entry() { # file name colour letter
  convert -size 96x96 xc:none -fill "$3" -draw "roundrectangle 4,4 91,91 22,22" \
    -fill white -font DejaVu-Sans-Bold -pointsize 46 -gravity center -annotate +0+2 "$4" "$tmp/icons/$1.png"
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true\nIcon=%s\n' "$2" "$tmp/icons/$1.png" >"$apps/$1.desktop"
}
entry editor "文本编辑器" '#3a86ff' T
entry terminal "终端" '#2b2d42' '>'
entry music "音乐" '#ff006e' '♪'
entry photos "照片" '#fb5607' P
entry mail "邮件" '#00b4d8' M
entry calendar "日历" '#ef233c' 31
entry files "文件" '#8338ec' F
entry browser "Web Browser" '#06d6a0' W
entry notes "Notes" '#ffbe0b' N
entry calculator "计算器" '#6c757d' '='
entry maps "地图" '#2a9d8f' G
entry weather "天气" '#48cae4' '☀'
entry office "Office Writer" '#1d4ed8' O
entry draw "Draw" '#e76f51' D
printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true\nIcon=%s\n' "Ghost" corvane-no-such-icon >"$apps/ghost.desktop"
printf '#!/bin/sh\necho "已备份 3 个文件"\n' >"$tmp/data-home/corvane/shortcuts/备份文档"
printf '#!/bin/sh\necho ok\n' >"$tmp/data-home/corvane/shortcuts/Daily Notes"
printf '#!/bin/sh\necho "network unreachable" >&2\nexit 3\n' >"$tmp/data-home/corvane/shortcuts/Sync Photos"
chmod 700 "$tmp/data-home/corvane/shortcuts/"*
export XDG_DATA_DIRS="$tmp/data:/usr/local/share:/usr/share"
export XDG_DATA_HOME="$tmp/data-home"
