#!/usr/bin/env bash
# Builds the model-description fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for FUZZ_SECONDS (default 600) over
# the seed corpus. New inputs go to the build's own corpus folder; a crashing
# input is written to the build folder: minimise it (-minimize_crash=1) and add
# it to fuzz/corpus so the replay test keeps checking it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD:-$here/build-fuzz}"
seconds="${FUZZ_SECONDS:-600}"
jobs="${JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVDLX_SANITIZE=ON -DVDLX_WERROR=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j "$jobs" --target common platform
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$here" \
  "$here/fuzz/model_fuzzer.cpp" "$build/lib/libcommon.a" -L"$build/bin" -lplatform \
  -Wl,-rpath,"$build/bin" -o "$build/bin/model_fuzzer"
mkdir -p "$build/corpus"
exec "$build/bin/model_fuzzer" -max_total_time="$seconds" -dict="$here/fuzz/model.dict" \
  -artifact_prefix="$build/" "$build/corpus" "$here/fuzz/corpus"
