#!/usr/bin/env bash
# Runs every fuzzer of a build for a bounded time, each from its seed corpus
# (fuzz/corpus/<name>); new inputs go to a scratch folder, not into the repo.
# The fuzzers run side by side, one process each, and their output is shown
# one after the other once all have ended.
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
names=()
pids=()
for fuzzer in "$build"/fuzz/*_fuzzer; do
  [[ -x "$fuzzer" ]] || continue
  name=$(basename "$fuzzer")
  mkdir -p "$scratch/$name"
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/$name-" \
    "$scratch/$name" "$here/corpus/$name" >"$scratch/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
[[ ${#names[@]} -gt 0 ]] || { echo "no fuzzers were built" >&2; exit 1; }
failed=0
for index in "${!names[@]}"; do
  name=${names[$index]}
  status=0
  wait "${pids[$index]}" || status=$?
  echo "== $name for ${seconds}s"
  cat "$scratch/$name.log"
  if [[ $status -ne 0 ]]; then
    echo "== $name failed with status $status" >&2
    failed=1
  fi
done
exit $failed
