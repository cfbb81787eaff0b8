#!/usr/bin/env bash
# Builds Tarnwell (Release) and starts the editor; it asks for a list file at once.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWELL_TESTS=OFF >/dev/null
cmake --build build
exec build/src/editor/tarnwell
