#!/bin/sh
# Installs what is missing, builds the game and runs it headless from the
# repository root for a few hundred frames. Extra arguments are settings
# (Path/Name=value) passed on to the game; the default frame count can be
# overridden the same way (Platform/QuitAfterFrames=N, 0 = until closed).
set -e
cd "$(dirname "$0")/.."
sh tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
cmake --build build --target townforge
status=0
build/bin/townforge Platform/QuitAfterFrames=300 "$@" || status=$?
logs="${XDG_STATE_HOME:-$HOME/.local/state}/Kestrel Softworks/Townforge/Log"
echo "townforge exited with code $status; its log files are in: $logs"
exit $status
