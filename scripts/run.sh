#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/app/OrviLiveFL ]; then
    exec build/app/OrviLiveFL "$@"
fi
echo "The engine and its tests are built; the application window is not part of the build yet." >&2
exit 1
