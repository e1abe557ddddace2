#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the headless screenshots need.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libsqlite3-dev libudev-dev libpugixml-dev
    libcurl4-openssl-dev libminizip-dev zlib1g-dev libsodium-dev
    qt6-base-dev qt6-base-private-dev libgl-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev
    umockdev libumockdev-dev gir1.2-umockdev-1.0
    xvfb xauth fonts-noto-cjk fonts-noto-core
    libxcb1-dev
    desktop-file-utils appstream dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
