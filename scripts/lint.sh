#!/usr/bin/env bash
# Runs clang-tidy-16 with the checks of .clang-tidy over every C and C++
# source under src/, tests/, fuzz/ and bench/, several files at a time. The
# compile commands come from a clang-16 configure of the whole project with
# every part on (GTK, tests, fuzzers, benchmark) in build/lint, so each file
# is read with the flags it is built with. Fails on any finding and on any
# source that has no compile command.
# Environment: OZC_LINT_JOBS (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/lint
jobs=${OZC_LINT_JOBS:-$(nproc)}
tidy=clang-tidy-16
start=$SECONDS

mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Debug \
  -DOZC_BUILD_GTK=ON -DOZC_BUILD_TESTS=ON -DOZC_BUILD_FUZZERS=ON -DOZC_BUILD_BENCH=ON > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
# The sources include the page scripts' generated header.
cmake --build "$build" --target ozc_embedded_js > /dev/null

mapfile -t files < <(git ls-files -- 'src/*.c' 'src/*.cpp' 'tests/*.c' 'tests/*.cpp' 'fuzz/*.c' 'fuzz/*.cpp' \
  'bench/*.c' 'bench/*.cpp')
missing=()
for file in "${files[@]}"; do
  grep -qF "\"file\": \"$PWD/$file\"" "$build/compile_commands.json" || missing+=("$file")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  printf 'No compile command (add the file to a target): %s\n' "${missing[@]}" >&2
  exit 1
fi

# Each file's findings are printed together, once the file is done; headers
# are checked where a checked file includes them.
check_one='output=$("$0" -p "$1" --quiet --header-filter="$2" "$3" 2>&1) && exit 0
  grep -v "warnings generated\.$" <<< "$output"; exit 1'
headers="^$PWD/(src|tests|fuzz|bench)/"
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" bash -c "$check_one" "$tidy" "$build" "$headers" || status=$?
if [[ $status -ne 0 ]]; then
  echo "clang-tidy: findings above (checks in .clang-tidy); $((SECONDS - start)) s" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files clean in $((SECONDS - start)) s"
