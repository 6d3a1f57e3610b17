#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-translations-l10n libgl-dev libxcb1-dev
  # Every mouse button pressed, whatever grab is active: XInput's raw events, asked for on xcb;
  # a key's auto-repeat told from a key pressed again: XKB's detectable auto-repeat, on xcb.
  libxcb-xinput-dev libxcb-xkb-dev
  # The programs hear the session manager's connection break through libICE, and the display
  # library's through libX11, and look at the display connection in the toolkit's GLib event
  # loop; the desktop suite's session manager (a test helper) speaks XSMP through libSM and libICE.
  libsm-dev libice-dev libx11-dev libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-ipaexfont-gothic fonts-liberation
  xvfb xauth
  # The desktop suite: the window managers it runs its cases under (xfwm4 and metacity on a
  # session bus of their own; metacity and icewm only take over from another), the X tools that
  # drive and read the windows, and python3 for its scripts.
  openbox fluxbox xfwm4 twm metacity icewm dbus-daemon xdotool x11-utils wmctrl imagemagick python3
  # The notification area (system tray) of the desktop cases that keep the companion resident.
  trayer
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
