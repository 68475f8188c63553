#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer under ASan+UBSan into build-fuzz/
# and runs each for the given number of seconds (default 60), starting from its
# seed corpus. New interesting inputs go to build-fuzz/corpus/<name>/; an input
# that finds a fault is written as build-fuzz/crash-<name>-*: fix the fault and
# add the input to tests/fuzz/<name>/crashes/ so the test suite replays it.
#   bash scripts/fuzz.sh [seconds-per-target] [target-name ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
bash scripts/install-deps.sh
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DBREVOL_FUZZ=ON -DBREVOL_BUILD_GUI=OFF \
    -DBREVOL_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
    cmake --build "$build" -j "$(nproc)"
    for f in "$build"/bin/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
else
    # Named targets need only their own programs, not the whole suite.
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
fi
for name in "${targets[@]}"; do
    mkdir -p "$build/corpus/$name"
    echo "== $name: ${seconds}s"
    "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/crash-$name-" "$build/corpus/$name" "tests/fuzz/$name/corpus"
done
