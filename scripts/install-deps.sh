#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Corvane needs.
# Safe to run again: when dpkg already has every package installed, apt is not
# touched at all (no update, no lock), so a start on a set-up machine costs nothing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format lld
  # Qt 6.4
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-shadertools-dev qt6-svg-dev qt6-multimedia-dev qt6-5compat-dev qt6-l10n-tools
  libqt6opengl6-dev libgl-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-shapes
  qml6-module-qtqml-workerscript qml6-module-qtmultimedia qml6-module-qt5compat-graphicaleffects
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick-dialogs
  # Qt's own Chinese texts (the file dialog, its buttons, context menus)
  qt6-translations-l10n
  # WebP and TIFF for the photos card (JPEG, PNG and GIF come with Qt's base)
  qt6-image-formats-plugins
  # libraries
  libicu-dev libcmark-gfm-dev libcmark-gfm-extensions-dev libical-dev libglib2.0-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-ewmh-dev libxcb-shape0-dev libxcb-screensaver0-dev
  libxcb-randr0-dev libxcb-xkb-dev libxcb-damage0-dev libx11-xcb-dev libsystemd-dev libsource-highlight-dev
  gstreamer1.0-plugins-good
  # fonts and symbols
  fonts-noto-cjk fonts-noto-color-emoji fonts-materialdesignicons-webfont
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev
  # the quick note's clipboard test reads RTF back through xclip and unrtf
  xclip unrtf
  xvfb xauth x11-xserver-utils openbox xdotool wmctrl x11-utils xcompmgr trayer xterm imagemagick
  dbus dbus-x11 playerctl systemd
  # other programs on the reminder and calendar folders, for the sync's end-to-end test
  todoman khal
  # checks the installed desktop entry
  desktop-file-utils
)

# dpkg-query names only the packages it knows; one it does not know is missing too.
declare -A INSTALLED=()
while read -r package status; do
  [ "$status" = installed ] && INSTALLED["$package"]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
MISSING=()
for package in "${PACKAGES[@]}"; do
  [ -n "${INSTALLED[$package]:-}" ] || MISSING+=("$package")
done
if [ "${#MISSING[@]}" -eq 0 ]; then
  exit 0
fi
echo "Installing ${#MISSING[@]} missing package(s): ${MISSING[*]}"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Wait for another package tool to finish instead of failing on its lock.
APT=(apt-get -q -o DPkg::Lock::Timeout=300)
$SUDO "${APT[@]}" update
$SUDO "${APT[@]}" install -y --no-install-recommends "${MISSING[@]}"
