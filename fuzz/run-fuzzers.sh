#!/usr/bin/env bash
# Runs every fuzzer of a build for a bounded time, each from its seed corpus
# (fuzz/corpus/<name>); new inputs go to a scratch folder, not into the repo.
# Usage: fuzz/run-fuzzers.sh BUILD-DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Crash reports name functions when a symbolizer is at hand.
if [[ -z "${ASAN_SYMBOLIZER_PATH:-}" ]]; then
  for symbolizer in llvm-symbolizer-16 llvm-symbolizer; do
    if path=$(command -v "$symbolizer"); then
      export ASAN_SYMBOLIZER_PATH=$path
      break
    fi
  done
fi
found=0
for fuzzer in "$build"/fuzz/*_fuzzer; do
  [[ -x "$fuzzer" ]] || continue
  found=1
  name=$(basename "$fuzzer")
  mkdir -p "$scratch/$name"
  echo "== $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/$name-" \
    "$scratch/$name" "$here/corpus/$name"
done
[[ $found -eq 1 ]] || { echo "no fuzzers were built" >&2; exit 1; }
