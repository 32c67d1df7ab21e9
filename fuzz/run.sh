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
# FUZZ_SECONDS (default 600), one after the other. The fuzzers are CMake
# targets (fuzz/CMakeLists.txt, the option VDLX_FUZZERS) of the build folder
# FUZZ_BUILD (default build-fuzz), each linked with the build's libraries its
# code needs. Each fuzzer is built on its own: one that fails to build is named
# and the others are still built and run; the command fails at the end, naming
# every fuzzer that failed to build or whose run stopped on a crash. JOBS
# (default 4) is the build's parallelism. New inputs go to the build's own
# corpus folders; a crashing input is written to the build folder with the
# fuzzer's name as prefix: minimise it (-minimize_crash=1) and add it to the
# fuzzer's corpus folder so the replay test keeps checking it.
#
# fuzz/run.sh --seeds NAME runs the fuzzer NAME of FUZZ_BUILD, already built,
# for FUZZ_SECONDS from its seed corpus alone, its new inputs and any crashing
# one going to FUZZ_BUILD/seed-runs/NAME (emptied first): the test Fuzz.NAME
# of a build with the fuzzers.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD:-$here/build-fuzz}"
seconds="${FUZZ_SECONDS:-600}"
jobs="${JOBS:-4}"
target="${FUZZ_TARGET:-all}"
# The fuzzers: fuzz/NAME_fuzzer.cpp each.
known=()
for f in "$here"/fuzz/*_fuzzer.cpp; do
  f="${f##*/}"
  known+=("${f%_fuzzer.cpp}")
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
# and its leak checker then crashes. Options already set (the sanitizer
# build's tests set theirs) come after these and win.
export ASAN_OPTIONS="quarantine_size_mb=32:malloc_context_size=10:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# The seed corpus folder of each fuzzer: the model fuzzer's has kept its
# first name.
corpus_of() {  # name
  if [ "$1" = model ]; then echo corpus; else echo "$1_corpus"; fi
}

# Runs the fuzzer NAME for FUZZ_SECONDS over the folder OUT (where its new
# inputs go) and its seeds, a crashing input written with the prefix
# ARTIFACTS; its output is shown and kept in LOG. The longest input of each
# fuzzer and what else it takes are set here.
run_fuzzer() {  # name out artifacts log
  local t=$1 out=$2 artifacts=$3 log=$4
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
  mkdir -p "$out" "$(dirname "$log")"
  "$build/bin/${t}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" "${extra[@]}" \
    -artifact_prefix="$artifacts" "$out" "$here/fuzz/$(corpus_of "$t")" 2>&1 | tee "$log"
  return "${PIPESTATUS[0]}"
}

if [ "${1:-}" = --seeds ]; then
  t="${2:-}"
  case " ${known[*]} " in
    *" $t "*) ;;
    *) echo "fuzz/run.sh --seeds NAME: NAME among: ${known[*]} (not '$t')" >&2; exit 2 ;;
  esac
  runs="$build/seed-runs/$t"
  rm -rf "$runs"
  run_fuzzer "$t" "$runs/corpus" "$runs/" "$runs/log"
  exit
fi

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

# The build with the fuzzers: optimised (RelWithDebInfo) with the sanitizers.
# Only the driver's code carries coverage feedback: the stand-in (platform/) is
# built without it (fuzz/coverage_ignore.txt), as its branches say nothing
# about the driver's and would only feed the scheduler noise. The libraries
# carry the coverage counters but no compare tracing: most of their compares
# run in a context open that no input changes, and tracing them made every
# open pay a call per compare (measured: without it the model fuzzer runs
# twice as fast, the device-mode one half again, with as much coverage after
# the same time). The sources each fuzzer compiles itself (its entry and, for
# exc, Vimbar's code) keep compare tracing, and libFuzzer still sees the
# string and memory compares the libraries make through the C library.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if ! cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVDLX_SANITIZE=ON -DVDLX_FUZZERS=ON -DVDLX_WERROR=OFF "${launcher[@]}" >/dev/null; then
  echo "fuzz: the fuzzers' build folder $build cannot be configured; no fuzzer built" >&2
  exit 1
fi

# Every failure, as "name: what", reported together at the end.
failures=()
built=()
for t in "${targets[@]}"; do
  echo "fuzz: building the $t fuzzer"
  # A fuzzer that fails to build leaves no binary of an earlier build behind.
  rm -f "$build/bin/${t}_fuzzer"
  if cmake --build "$build" -j "$jobs" --target "${t}_fuzzer"; then
    built+=("$t")
  else
    echo "fuzz: the $t fuzzer failed to build" >&2
    failures+=("$t: failed to build")
  fi
done

# Of each fuzzer's run, libFuzzer's DONE line: runs, coverage (edges),
# features and runs per second.
results=()
for t in "${built[@]}"; do
  echo "fuzz: running the $t fuzzer for $seconds s"
  run_fuzzer "$t" "$build/$(corpus_of "$t")" "$build/$t-" "$build/logs/$t.log"
  rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "fuzz: the $t fuzzer stopped with exit status $rc (the input that crashed it, if any: $build/$t-*)" >&2
    failures+=("$t: stopped with exit status $rc")
  fi
  results+=("$t $(sed -n 's/^#\([0-9]*\)[[:space:]]*DONE[[:space:]]*cov: \([0-9]*\) ft: \([0-9]*\).*exec\/s: \([0-9]*\).*/\1 \2 \3 \4/p' \
    "$build/logs/$t.log" | tail -1)")
done

echo "fuzz: the runs of $seconds s (nproc $(nproc), $(date -u +%Y-%m-%d)):"
printf '  %-11s %10s %6s %7s %8s\n' fuzzer runs edges features runs/s
for r in "${results[@]}"; do
  read -r t n c f e <<< "$r"
  printf '  %-11s %10s %6s %7s %8s\n' "$t" "${n:--}" "${c:--}" "${f:--}" "${e:--}"
done
if [ ${#failures[@]} -gt 0 ]; then
  echo "fuzz: ${#failures[@]} of ${#targets[@]} fuzzers failed:" >&2
  for f in "${failures[@]}"; do echo "  $f" >&2; done
  exit 1
fi
echo "fuzz: all ${#targets[@]} fuzzers built and ran for $seconds s"
