#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Quiet and quick
# when every package is already there; safe to run again.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsecret-1-dev libsodium-dev
  zlib1g-dev
  clang libclang-rt-14-dev lld
  libexpat1-dev
  dante-server microsocks tinyproxy
  chrony nginx-light
  libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev
  fonts-wqy-microhei fonts-arphic-uming
  xvfb xauth xdotool iproute2 ccache
  # xmodmap: the scenarios bind keys to the Chinese characters they type.
  x11-xserver-utils
  # The X client library that libsdl2-dev brings in anyway; named for the
  # screenshot tool of the scenarios under Xvfb (tools/xshot).
  libx11-dev
  # The desktop's opener, through which the program opens web addresses
  # and documents (ShellExecuteA "open").
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

# The proxies (dante-server, microsocks, tinyproxy), the time server
# (chrony) and the web server (nginx-light) are only run by the
# tests, each on a port of its own with a configuration the test writes.
# Their packages would start system services on install: a policy that
# forbids starting services is in force while installing, unless the host
# has one of its own.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  trap '$SUDO rm -f "$policy"' EXIT
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
