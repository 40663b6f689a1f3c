#!/usr/bin/env bash
# Command two: install what is missing, check the layout of the C and C++
# files, build everything, run clang-tidy, and run every test: unit,
# page-script and end-to-end tests (each end-to-end test starts its own
# Xvfb), then, under AddressSanitizer and UndefinedBehaviorSanitizer, the
# unit tests, the hostile-page end-to-end tests and each fuzzer for a bounded
# time.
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

# One clang 16 tree with AddressSanitizer and UndefinedBehaviorSanitizer and
# assertions on, the GTK code and the fuzzers included: the unit tests, the
# hostile-page end-to-end tests against the sanitized program, and each fuzzer.
# A folder made with another compiler starts afresh: CMake, finding the
# compiler changed, would drop every other setting given here.
if [[ -f build/sanitize/CMakeCache.txt ]] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-16$' build/sanitize/CMakeCache.txt; then
  rm -rf build/sanitize
fi
cmake -S . -B build/sanitize -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_BUILD_TYPE=Debug -DOZC_WERROR=ON -DOZC_SANITIZE=ON -DOZC_BUILD_FUZZERS=ON \
  -DOZC_TEST_CONSOLE_PORT="${OZC_TEST_CONSOLE_PORT:-47831}"
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -L unit
ctest --test-dir build/sanitize --output-on-failure -R '^e2e_test_hostile_pages$'
fuzz/run-fuzzers.sh build/sanitize "${OZC_FUZZ_SECONDS:-60}"
