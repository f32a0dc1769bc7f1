#!/usr/bin/env bash
# Sets up and builds the system, then starts the client when it has been built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja
cmake --build build
if [ -x build/app/tavrin ]; then
  exec build/app/tavrin "$@"
fi
echo "The client is not built yet: the libraries and tools are in build/."
