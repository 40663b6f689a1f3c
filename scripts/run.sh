#!/usr/bin/env bash
# Command one: install what is missing, build the program and start it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOZC_BUILD_TESTS=OFF "$@"
cmake --build build/release --target ostrel-zul-console
exec build/release/ostrel-zul-console
