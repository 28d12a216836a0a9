#!/usr/bin/env bash
# Installs what is missing, builds the application, registers it as the
# handler of "orvi:" station links and starts it. Arguments go to the
# program; while it runs, a second start hands them to the running window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target qxnav

program="$(pwd)/build/app/qxnav"
case "$program" in
*[[:space:]]*) exec_line="\"$program\" %u" ;;
*) exec_line="$program %u" ;;
esac
applications="$HOME/.local/share/applications"
mkdir -p "$applications"
cat >"$applications/qxnav.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=ORVI LIVE FL
Comment=IP audio codec for radio reporters
Exec=$exec_line
Terminal=false
Categories=AudioVideo;Audio;
MimeType=x-scheme-handler/orvi;
DESKTOP
xdg-mime default qxnav.desktop x-scheme-handler/orvi

exec "$program" "$@"
