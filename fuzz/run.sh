#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs them over their seed corpora:
#   model  the model-description lexer and compiler (fuzz/corpus)
#   cache  the cache-file loader: validation, relocation and a walk of the
#          image taken (fuzz/cache_corpus)
#   devmode  the merge of an application's device mode into contexts of the
#          sample printer and of a printer whose model has device-mode
#          conversion rules (fuzz/devmode_corpus)
#   stream the job-stream decoder: blocks, text lines, settings record and
#          drawing records (fuzz/stream_corpus)
#   exc    the option-command interface: base blocks and update lines of
#          "@PJL SET" commands (fuzz/exc_corpus)
#   status the application interface's status and capability items: records
#          read and written, capability lists and the all-capabilities record
#          through the exports (fuzz/status_corpus)
#   render the page renderer of 'vdlx stream render': a band of each page of
#          a job stream drawn (fuzz/render_corpus)
#   png    the picture input of 'vdlx print job --image': PNG files decoded and
#          made into documents (fuzz/png_corpus)
#   text   the text input of 'vdlx print job --text': text files laid out in
#          pages (fuzz/text_corpus)
#   installini  the installation ini VDLX.ini read by a batch installation
#          (fuzz/installini_corpus)
#   settings  settings and preset files restored, loaded and copied
#          (fuzz/settings_corpus)
#   drawing  drawing calls into the rendering module, each input a page whose
#          output the decoder must take (fuzz/drawing_corpus)
# FUZZ_TARGET=model|cache|devmode|stream|exc|status|render|png|text|installini|settings|drawing|all
# (default all) picks the fuzzers, or a list of them separated by spaces; each runs for
# FUZZ_SECONDS (default 600). New inputs go to the build's own corpus folders;
# a crashing input is written to the build folder with the fuzzer's name as
# prefix: minimise it (-minimize_crash=1) and add it to the fuzzer's corpus
# folder so the replay test keeps checking it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD:-$here/build-fuzz}"
seconds="${FUZZ_SECONDS:-600}"
jobs="${JOBS:-$(nproc)}"
target="${FUZZ_TARGET:-all}"
known=(model cache devmode stream exc status render png text installini settings drawing)
if [ "$target" = all ]; then
  targets=("${known[@]}")
else
  read -r -a targets <<< "$target"
  for t in "${targets[@]}"; do
    case " ${known[*]} " in
      *" $t "*) ;;
      *) echo "FUZZ_TARGET must be all or among: ${known[*]} (not '$t')" >&2; exit 2 ;;
    esac
  done
fi
# What is fuzzed is built optimised (-O2 -g) with the sanitizers. Only the
# driver's code carries coverage feedback: the stand-in (platform/) is built
# without it (fuzz/coverage_ignore.txt), as its branches say nothing about the
# driver's and would only feed the scheduler noise. The libraries carry the
# coverage counters but no compare tracing: most of their compares run in a
# context open that no input changes, and tracing them made every open pay a
# call per compare (measured: without it the model fuzzer runs twice as fast,
# the device-mode one half again, with as much coverage after the same time).
# The sources each fuzzer compiles itself (its entry and, for exc, Vimbar's
# option-command parser) keep compare tracing, and libFuzzer still sees the
# string and memory compares the libraries make through the C library.
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVDLX_SANITIZE=ON -DVDLX_WERROR=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp -fsanitize-coverage-ignorelist=$here/fuzz/coverage_ignore.txt" >/dev/null
cmake --build "$build" -j "$jobs" --target common platform vdlxstream vdlxpng vdlxfonts
# The modules' own code (Ostrel's for the installation ini, Corvel's for the
# drawing calls), without the module entry: the modules' code libraries, the
# objects the modules are made of (the modules themselves are not linked: a
# module links with no undefined symbol, and the sanitizers' runtime comes
# with the fuzzer).
for t in "${targets[@]}"; do
  case "$t" in
    installini) cmake --build "$build" -j "$jobs" --target ostrel_code ;;
    drawing) cmake --build "$build" -j "$jobs" --target corvel_code ;;
  esac
done

# The libraries a fuzzer needs besides the common ones, set before each build.
libs=()
build_fuzzer() {  # name [further sources and objects]
  local name=$1
  shift
  clang++ -std=c++20 -g -O2 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$here" \
    "$here/fuzz/${name}_fuzzer.cpp" "$@" -Wl,--start-group "$build/lib/libvdlxstream.a" "$build/lib/libcommon.a" \
    "${libs[@]}" -Wl,--end-group -L"$build/bin" -lplatform -Wl,-rpath,"$build/bin" -o "$build/bin/${name}_fuzzer"
}

for t in "${targets[@]}"; do
  libs=()
  case "$t" in
    exc) build_fuzzer exc "$here"/exclude/*.cpp ;;
    render) libs=("$build/lib/libvdlxfonts.a" -lfreetype); build_fuzzer render ;;
    png) libs=("$build/lib/libvdlxpng.a" -lpng); build_fuzzer png "$here/host/documents.cpp" ;;
    text) build_fuzzer text "$here/host/documents.cpp" "$here/host/text.cpp" ;;
    installini) libs=("$build/lib/libostrel_code.a"); build_fuzzer installini ;;
    drawing) libs=("$build/lib/libcorvel_code.a"); build_fuzzer drawing ;;
    *) build_fuzzer "$t" ;;
  esac
done

# A smaller allocator quarantine than the default 256 MB: every input builds
# and frees a model image or a context, and cycling through the whole default
# quarantine makes each allocation touch fresh pages. A use after free within
# the last 32 MB freed is still caught. Allocation and free stacks are kept
# 10 frames deep instead of 30: the exc and devmode inputs each make thousands
# of allocations (a context open, the stand-in's paths and records) and
# unwinding 30 frames for each cost a sixth of their time. To see deeper
# stacks of a crash, run the fuzzer binary on its input with ASan's defaults.
# intercept_tls_get_addr=0 for the reason the Makefile gives at test-sanitize:
# clang 14's runtime can take a module's thread-local block for an old glibc's
# and its leak checker then crashes.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32:malloc_context_size=10:intercept_tls_get_addr=0}"

for t in "${targets[@]}"; do
  case "$t" in
    model)
      # Seeds are small model descriptions (the sample model is the one whole
      # model; a seed is taken up to -max_len) and inputs stay small, so a run
      # compiles a few kilobytes; the dictionary holds the language's keywords.
      mkdir -p "$build/corpus"
      "$build/bin/model_fuzzer" -max_total_time="$seconds" -max_len=4096 -dict="$here/fuzz/model.dict" \
        -artifact_prefix="$build/model-" "$build/corpus" "$here/fuzz/corpus"
      ;;
    cache)
      # Seeds are whole cache files (16 to 32 KiB); mutations keep that size.
      mkdir -p "$build/cache_corpus"
      "$build/bin/cache_fuzzer" -max_total_time="$seconds" -max_len=65536 \
        -artifact_prefix="$build/cache-" "$build/cache_corpus" "$here/fuzz/cache_corpus"
      ;;
    devmode)
      # Seeds are whole device modes (public and private part, 1236 bytes and variants).
      mkdir -p "$build/devmode_corpus"
      "$build/bin/devmode_fuzzer" -max_total_time="$seconds" -max_len=4096 \
        -artifact_prefix="$build/devmode-" "$build/devmode_corpus" "$here/fuzz/devmode_corpus"
      ;;
    stream)
      # Seeds are whole jobs (a few kilobytes), bare drawing blocks and streams
      # broken in one way each.
      mkdir -p "$build/stream_corpus"
      "$build/bin/stream_fuzzer" -max_total_time="$seconds" -max_len=8192 \
        -artifact_prefix="$build/stream-" "$build/stream_corpus" "$here/fuzz/stream_corpus"
      ;;
    exc)
      # Seeds are base blocks followed by zero-separated update lines.
      mkdir -p "$build/exc_corpus"
      "$build/bin/exc_fuzzer" -max_total_time="$seconds" -max_len=8192 \
        -artifact_prefix="$build/exc-" "$build/exc_corpus" "$here/fuzz/exc_corpus"
      ;;
    render|png|text|installini|settings|drawing)
      # Seeds: small pages of every kind of record (render), PNG files of
      # each colour type and depth (png), texts with their three choice bytes
      # (text), installation inis with the sample printer's section [Fuzz]
      # (installini), settings files with a road byte (settings) and pages of
      # drawing calls (drawing).
      mkdir -p "$build/${t}_corpus"
      "$build/bin/${t}_fuzzer" -max_total_time="$seconds" -max_len=8192 \
        -artifact_prefix="$build/$t-" "$build/${t}_corpus" "$here/fuzz/${t}_corpus"
      ;;
  esac
done
