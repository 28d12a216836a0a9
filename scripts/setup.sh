#!/usr/bin/env bash
# Installs everything the build, the tests and the test peers need on Debian 12.
# Safe to run again: it changes nothing once the machine is set up.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# fdk-aac lives in Debian's non-free component. Add it once, in whichever
# sources format this machine uses.
enable_non_free() {
    local changed=0
    local deb822=/etc/apt/sources.list.d/debian.sources
    if [ -f "$deb822" ]; then
        if ! grep -qE '^Components:.*\bnon-free\b' "$deb822"; then
            $SUDO sed -i -E '/^Components:/{/\bnon-free\b/!s/$/ non-free/}' "$deb822"
            changed=1
        fi
    fi
    if [ -f /etc/apt/sources.list ]; then
        if grep -qE '^deb .*debian' /etc/apt/sources.list &&
            grep -E '^deb .*debian' /etc/apt/sources.list | grep -vqE '\bnon-free\b'; then
            $SUDO sed -i -E '/^deb .*debian/{/\bnon-free\b/!s/$/ non-free/}' /etc/apt/sources.list
            changed=1
        fi
    fi
    echo "$changed"
}

PACKAGES=(
    # build
    build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    qtbase5-dev qtmultimedia5-dev libqt5multimedia5-plugins qttools5-dev gstreamer1.0-plugins-good
    libsofia-sip-ua-dev libfdk-aac-dev libopus-dev libmad0-dev libx264-dev portaudio19-dev
    libzip-dev libcurl4-openssl-dev libssl-dev
    # application: SVG pictures, the fonts the windows name, the link handler
    libqt5svg5 fonts-cabin fonts-liberation xdg-utils
    # window tests on an X server
    xvfb xauth x11-utils xdotool imagemagick
    # test peers
    ffmpeg sox tshark sip-tester baresip-core kamailio kamailio-presence-modules
    kamailio-tls-modules libxml2-utils icecast2 twolame libtwolame-dev libspandsp-dev stun-server coturn python3 openssl
    mediainfo libimage-exiftool-perl crudini alsa-utils zip unzip
    atomicparsley gstreamer1.0-tools gstreamer1.0-plugins-bad gstreamer1.0-libav
    # the ring tone heard on a private sound server
    pulseaudio pulseaudio-utils
)

missing_packages() {
    local p
    for p in "${PACKAGES[@]}"; do
        case "$p" in \#*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$p"
        fi
    done
}

if [ "$(enable_non_free)" = 1 ] || [ -n "$(missing_packages)" ]; then
    $SUDO apt-get update -q
fi

missing=$(missing_packages)
if [ -n "$missing" ]; then
    # Peers such as tshark and icecast2 ask questions at install; take their defaults.
    echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -q --no-install-recommends $missing
fi
echo "setup: all dependencies present"
