#!/usr/bin/env bash
# Configures and builds into build/ (or BUILD_DIR; incremental). ccache, when installed, is shared by
# every clone on the machine: a clone in another folder compiles only what differs from earlier builds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/install-deps.sh
if command -v ccache >/dev/null; then
  # Room for several branches' objects.
  ccache --max-size=30G >/dev/null
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build"
