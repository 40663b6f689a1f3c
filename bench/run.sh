#!/usr/bin/env bash
# Builds what the benchmark needs (the end-to-end build of the program, and the
# gate's Google Benchmark when its sources are there), then measures start-up,
# memory and page-call round trip beside WebKitGTK's MiniBrowser under a
# private Xvfb and prints one table. Extra arguments go to bench/bench.py
# (--pairs N, --warmup N, --calls N, --settle SECONDS).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

build=${OZC_BENCH_BUILD_DIR:-build/bench}
options=(-DCMAKE_BUILD_TYPE=Release -DOZC_BUILD_TESTS=ON -DOZC_BUILD_GTK=ON)
[[ -f bench/CMakeLists.txt ]] && options+=(-DOZC_BUILD_BENCH=ON)
log="$build/bench-build.log"
mkdir -p "$build"
: >"$log"

echo "bench: building in $build (log: $log) ..." >&2
if ! { cmake -S . -B "$build" -G Ninja "${options[@]}" &&
       cmake --build "$build" --target ostrel-zul-console-e2e; } >>"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "bench: the build failed (whole log: $log)" >&2
  exit 1
fi
# The gate's own benchmark is optional: without it the table says so.
gate_benchmark=""
if [[ -f bench/CMakeLists.txt ]]; then
  if cmake --build "$build" --target gate_benchmark >>"$log" 2>&1; then
    gate_benchmark="$build/bench/gate_benchmark"
  else
    echo "bench: gate_benchmark did not build; see $log" >&2
  fi
fi

exec python3 bench/bench.py \
  --program "$build/tests/ostrel-zul-console-e2e" \
  --gate-benchmark "$gate_benchmark" \
  "$@"
