#!/usr/bin/env bash
# Builds the wire-decoder fuzz target with clang and runs it.   fuzz/net/run.sh [seconds] [build dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
seconds="${1:-60}"
build="${2:-$here/../../build/fuzz-net}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" > /dev/null
corpus="$build/corpus"
mkdir -p "$corpus"
cp -n "$here"/corpus/* "$corpus"/ 2> /dev/null || true
"$build/wire_fuzzer" -max_total_time="$seconds" -max_len=70000 -print_final_stats=1 "$corpus" 2>&1 | tail -n 20
