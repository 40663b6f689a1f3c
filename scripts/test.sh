#!/usr/bin/env bash
# Command two: install what is missing, check the layout of the C and C++
# files, build everything, run clang-tidy, and run every test: unit,
# page-script and end-to-end tests (each end-to-end test starts its own
# Xvfb), then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/check-format.sh
jobs=$(nproc)

# Two runs on one machine need two ports: OZC_TEST_CONSOLE_PORT=48000 scripts/test.sh
# (the end-to-end tests' second site listens on the next port).
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOZC_WERROR=ON \
  -DOZC_TEST_CONSOLE_PORT="${OZC_TEST_CONSOLE_PORT:-47831}"
cmake --build build/test -j "$jobs"
scripts/lint.sh
ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOZC_WERROR=ON \
  -DOZC_SANITIZE=ON -DOZC_BUILD_GTK=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -L unit

if [[ -f fuzz/CMakeLists.txt ]]; then
  # A folder made with another compiler starts afresh: CMake, finding the
  # compiler changed, would drop every other setting given here.
  if [[ -f build/fuzz/CMakeCache.txt ]] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-16$' build/fuzz/CMakeCache.txt; then
    rm -rf build/fuzz
  fi
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
    -DCMAKE_BUILD_TYPE=Debug -DOZC_WERROR=ON -DOZC_BUILD_FUZZERS=ON -DOZC_BUILD_GTK=OFF -DOZC_BUILD_TESTS=OFF
  cmake --build build/fuzz -j "$jobs"
  fuzz/run-fuzzers.sh build/fuzz "${OZC_FUZZ_SECONDS:-60}"
fi
