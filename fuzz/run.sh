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
#          through the exports, with Vimbar's code linked in and the sample
#          driver's resource library Dalvexus built beside it (fuzz/status_corpus)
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
# FUZZ_SECONDS (default 600), one after the other. Each fuzzer is built on
# its own: one that fails to build is named and the others are still built and
# run; the command fails at the end, naming every fuzzer that failed to build
# or whose run stopped on a crash. JOBS (default 4) is the build's parallelism.
# New inputs go to the build's own corpus folders;
# a crashing input is written to the build folder with the fuzzer's name as
# prefix: minimise it (-minimize_crash=1) and add it to the fuzzer's corpus
# folder so the replay test keeps checking it.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD:-$here/build-fuzz}"
seconds="${FUZZ_SECONDS:-600}"
jobs="${JOBS:-4}"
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
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if ! CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVDLX_SANITIZE=ON \
  -DVDLX_WERROR=OFF "${launcher[@]}" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp -fsanitize-coverage-ignorelist=$here/fuzz/coverage_ignore.txt" >/dev/null; then
  echo "fuzz: the fuzzers' build folder $build cannot be configured; no fuzzer built" >&2
  exit 1
fi

# What a fuzzer is made of besides its entry, the job-stream library, the core
# and the stand-in: the build's targets it needs (parts), the sources it
# compiles itself (sources) and the libraries it links (libs). The modules'
# own code comes as their code libraries, the objects the modules are made of
# (the modules themselves are not linked: a module links with no undefined
# symbol, and the sanitizers' runtime comes with the fuzzer).
parts=()
sources=()
libs=()
fuzzer_parts() {  # name
  parts=()
  sources=()
  libs=()
  case "$1" in
    # Vimbar's option-command parser, compiled with compare tracing.
    exc) sources=("$here"/exclude/*.cpp) ;;
    # Vimbar's application interface, on a printer of the sample driver whose
    # resource library Dalvexus the fuzzer copies into the driver directory
    # from the folder it runs from (it is built there, beside the fuzzer).
    status) parts=(vimbar_code Dalvexus); libs=("$build/lib/libvimbar_code.a") ;;
    render) parts=(vdlxfonts); libs=("$build/lib/libvdlxfonts.a" -lfreetype) ;;
    png) parts=(vdlxpng); libs=("$build/lib/libvdlxpng.a" -lpng); sources=("$here/host/documents.cpp") ;;
    text) sources=("$here/host/documents.cpp" "$here/host/text.cpp") ;;
    # Ostrel's code for the installation ini, Corvel's for the drawing calls.
    installini) parts=(ostrel_code); libs=("$build/lib/libostrel_code.a") ;;
    drawing) parts=(corvel_code); libs=("$build/lib/libcorvel_code.a") ;;
  esac
}

build_fuzzer() {  # name
  local name=$1
  fuzzer_parts "$name"
  # A fuzzer that fails to build leaves no binary of an earlier build behind.
  rm -f "$build/bin/${name}_fuzzer"
  cmake --build "$build" -j "$jobs" --target common platform vdlxstream "${parts[@]}" || return 1
  clang++ -std=c++20 -g -O2 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$here" \
    "$here/fuzz/${name}_fuzzer.cpp" "${sources[@]}" -Wl,--start-group "$build/lib/libvdlxstream.a" \
    "$build/lib/libcommon.a" "${libs[@]}" -Wl,--end-group -L"$build/bin" -lplatform -Wl,-rpath,"$build/bin" \
    -o "$build/bin/${name}_fuzzer"
}

# Every failure, as "name: what", reported together at the end.
failures=()
built=()
for t in "${targets[@]}"; do
  echo "fuzz: building the $t fuzzer"
  if build_fuzzer "$t"; then
    built+=("$t")
  else
    echo "fuzz: the $t fuzzer failed to build" >&2
    failures+=("$t: failed to build")
  fi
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

# The longest input of each fuzzer and what else it takes.
run_fuzzer() {  # name
  local t=$1
  local max_len=8192
  local extra=()
  case "$t" in
    # Seeds are small model descriptions (the sample model is the one whole
    # model; a seed is taken up to -max_len) and inputs stay small, so a run
    # compiles a few kilobytes; the dictionary holds the language's keywords.
    model) max_len=4096; extra=(-dict="$here/fuzz/model.dict") ;;
    # Seeds are whole cache files (16 to 32 KiB); mutations keep that size.
    cache) max_len=65536 ;;
    # Seeds are whole device modes (public and private part, 1236 bytes and variants).
    devmode) max_len=4096 ;;
    # The others' seeds: whole jobs (a few kilobytes), bare drawing blocks and
    # streams broken in one way each (stream); base blocks followed by
    # zero-separated update lines (exc); a level byte and operations on status
    # and capability items (status); small pages of every kind of record
    # (render); PNG files of each colour type and depth (png); texts with
    # their three choice bytes (text); installation inis with the sample
    # printer's section [Fuzz] (installini); settings files with a road byte
    # (settings) and pages of drawing calls (drawing).
  esac
  # The model fuzzer's corpus folders have kept their first names.
  local corpus="${t}_corpus"
  [ "$t" = model ] && corpus=corpus
  mkdir -p "$build/$corpus" "$build/logs"
  "$build/bin/${t}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" "${extra[@]}" \
    -artifact_prefix="$build/$t-" "$build/$corpus" "$here/fuzz/$corpus" 2>&1 | tee "$build/logs/$t.log"
  return "${PIPESTATUS[0]}"
}

# Runs per second of each fuzzer: the exec/s of libFuzzer's DONE line.
speeds=()
for t in "${built[@]}"; do
  echo "fuzz: running the $t fuzzer for $seconds s"
  run_fuzzer "$t"
  rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "fuzz: the $t fuzzer stopped with exit status $rc" >&2
    failures+=("$t: stopped with exit status $rc (the input that crashed it, if any: $build/$t-*)")
  fi
  speeds+=("$t $(sed -n 's/.*DONE .*exec\/s: \([0-9]*\).*/\1/p' "$build/logs/$t.log" | tail -1)")
done

echo "fuzz: runs per second (nproc $(nproc), $(date -u +%Y-%m-%d)):"
for s in "${speeds[@]}"; do
  read -r t r <<< "$s"
  printf '  %-11s %s\n' "$t" "${r:--}"
done
if [ ${#failures[@]} -gt 0 ]; then
  echo "fuzz: ${#failures[@]} of ${#targets[@]} fuzzers failed:" >&2
  for f in "${failures[@]}"; do echo "  $f" >&2; done
  exit 1
fi
echo "fuzz: all ${#targets[@]} fuzzers built and ran for $seconds s"
