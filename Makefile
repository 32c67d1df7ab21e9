# The two commands of the README, and the sanitizer run of CI.
#   make demo           configure, build the host tool and the modules, run it on
#                       the sample printer
#   make test           configure, build, run every test through CTest: the Linux
#                       tests (make test-linux), then the Windows ones (make test-windows)
#   make test-sanitize  the same tests built (clang) with AddressSanitizer and
#                       UBSan, every fuzzer built with them and run for a few
#                       seconds over its seeds (make build-sanitize builds them only)
#   make fuzz-seeds     only the fuzzers' runs over their seeds, in that build
#   make check-readme   runs the README's command blocks in order in an empty
#                       scratch folder, as a reader pastes them (CI runs it
#                       after make test)
#   make windows        the modules as Windows x64 DLLs (mingw-w64) in build-windows/
#   make test-windows   the tests that need only Windows calls, built with mingw-w64
#                       and run under wine64 in a private Wine prefix, on a virtual
#                       X display (Xvfb) for the printing-preferences tests
#   make screenshots    a PNG of every page of the sample printer's printing
#                       preferences and printer properties (Wine on Xvfb)
#                       in docs/screenshots/ (the tests take them into
#                       build-windows/screenshots/, never into the checkout)
#   make test-windows-load  loads those DLLs under Wine and checks their exports
#   make bench          installs the benchmarks' anchors and runs every benchmark
#                       (bench/; measurements in docs/speed.md)
# JOBS=N sets the number of compiler and test jobs (default: the number of
# processors; the Linux tests take at most four of them, TEST_JOBS below);
# make's own -j and MAKEFLAGS do not reach the builds.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize
WIN_BUILD ?= build-windows
WINE64 ?= $(shell command -v wine64 || echo /usr/lib/wine/wine64)
SCREENSHOT_DIR ?= docs/screenshots
# A private Wine prefix in the build tree, created on first use; no display needed.
WINE_ENV = WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

.PHONY: all deps deps-windows build demo test test-linux build-sanitize test-sanitize fuzz-seeds test-windows check-readme bench fuzz windows test-windows-load screenshots clean

all: build

# Installs what a fresh machine lacks (as root, with apt-get).
deps:
	@./tools/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Builds only what the demo runs: the host tool, which brings the three modules,
# the stand-in and the sample printer's libraries (no test or benchmark). The
# script configures the build when it has no cache and shows the build's
# progress in one line, the compiler's output going to $(BUILD)/demo-build.log.
demo: deps
	@./tools/demo.sh --build $(BUILD) --jobs $(JOBS)

# The README's test command: both targets, the Linux tests first.
test: test-linux test-windows

# The tests' machine directories and scratch files go to a memory file system
# where the machine has one (/dev/shm), else to TMPDIR: the stand-in writes
# every file through to the disk (fsync), which on a disk is most of the
# suite's time. Each run gets a folder of its own, removed after it.
TEST_TMP_ROOT ?= $(shell [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo $${TMPDIR:-/tmp})
# $(call run_ctest,BUILD_DIR,ENVIRONMENT[,CTEST_OPTIONS]): CTest over a build with its own
# temporary folder, open to every user as /tmp is (tests write a shared machine
# directory as a second identity).
run_ctest = tmp=$$(mktemp -d $(TEST_TMP_ROOT)/vdlx-tests.XXXXXX) && chmod 1777 $$tmp || exit 1; \
	(cd $(1) && TMPDIR=$$tmp $(2) ctest --output-on-failure -j $(TEST_JOBS) $(3)); rc=$$?; rm -rf $$tmp; exit $$rc

# The Linux tests run at most four programs at a time (TEST_JOBS). On this
# kind of machine (a virtual one) the page-table work of starting a process
# and of its first touches of memory is served about four at a time: eight
# test programs at once took twice the processor time of four for the same
# work (the sanitizers' programs, which map terabytes of shadow memory, four
# times that of one at a time) and ended no sooner. The Windows tests, which
# mostly wait on Wine and the display, keep JOBS.
TEST_JOBS ?= $(shell if [ $(JOBS) -gt 4 ]; then echo 4; else echo $(JOBS); fi)

test-linux: build
	@$(call run_ctest,$(BUILD),)

# intercept_tls_get_addr=0: the sanitizer runtime of clang up to 16 (and of
# GCC 12) takes a thread-local block of a loaded module whose address is 16
# past a page boundary for an old glibc's block with a header, reads the two
# words before it as that header, and its leak checker then crashes at exit
# ("Tracer caught signal 11") and the program exits 1. Where a block lands
# depends on the allocations before it, so the crash follows the checkout's
# path. Turning the interceptor off leaves the leak check itself on.
# include_if_exists: a program named in tests/sanitizer/ (NAME.options) takes
# the options there after these. The host tool, started some thousands of
# times by the tests, skips the leak check at its exit there: the check reads
# the sanitizer runtime's own ten megabytes of never-written tables, a page
# fault for each page, and was a fifth to a quarter of the processor time of
# the host tool's tests. The test programs, which run the driver's code in
# their own processes, keep it.
SAN_ASAN_OPTIONS = detect_leaks=1:intercept_tls_get_addr=0:include_if_exists='$(CURDIR)/tests/sanitizer/%b.options'

# The sanitizer build is clang's, with the fuzzers (fuzz/) in it: the tests
# and the fuzzers share one build of the driver's code with the sanitizers,
# and each fuzzer is also a test, Fuzz.NAME, that runs it for three seconds
# over its seeds (fuzz/CMakeLists.txt). A folder configured by GCC before is
# configured anew by CMake when the compiler named here differs.
build-sanitize: deps
	@./tools/install-deps.sh --fuzz
	cmake -S . -B $(SAN_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=Debug -DVDLX_SANITIZE=ON -DVDLX_FUZZERS=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)

test-sanitize: build-sanitize
	@$(call run_ctest,$(SAN_BUILD),ASAN_OPTIONS="$(SAN_ASAN_OPTIONS)" UBSAN_OPTIONS=print_stacktrace=1)

# Only the fuzzers' tests of the sanitizer build: each fuzzer run over its
# seeds. A fuzzer that fails to build fails the build; one that stops on a
# seed fails its test.
fuzz-seeds: build-sanitize
	@$(call run_ctest,$(SAN_BUILD),ASAN_OPTIONS="$(SAN_ASAN_OPTIONS)" UBSAN_OPTIONS=print_stacktrace=1,-R '^Fuzz\.')

# The README's command blocks (tools/check-readme.sh): they build the host
# tool through make demo in $(BUILD), then run it.
check-readme: deps
	JOBS=$(JOBS) ./tools/check-readme.sh

# The Wine prefixes (the tests' and each lane's) are made fresh for every run,
# so no state of an earlier run (printers, registry keys, files on C:) can
# reach the tests.
test-windows: windows
	rm -rf $(WIN_BUILD)/wineprefix $(WIN_BUILD)/wineprefix.lock $(WIN_BUILD)/wineprefix-lane*
	$(WIN_BUILD)/wine-run.sh --init
	cd $(WIN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The anchors (CUPS, Ghostscript, ImageMagick) are installed before the build
# is configured, which links the compile benchmark with CUPS when it finds it.
bench:
	./tools/install-deps.sh --bench
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target vdlx_bench
	./tools/bench-ppds.sh $(BUILD)/bench-ppds
	$(BUILD)/bin/vdlx_bench

# Builds and runs the fuzzers (clang): FUZZ_TARGET=all (default) or one or more of model, cache,
# devmode, stream, exc, status, render, png, text, installini, settings, drawing (see fuzz/run.sh),
# each for FUZZ_SECONDS, default 600. Fails naming every fuzzer that did not build or whose run
# stopped on a crash, after the others have run.
fuzz:
	@./tools/install-deps.sh --fuzz
	./fuzz/run.sh

# The Windows build: cross-compiled with mingw-w64 (installed when missing).
# Configured only when the folder has no cache, as the Linux build: the
# toolchain file is read by the first configure alone, and CMake warns of it
# as unused when it is given again.
deps-windows:
	@./tools/install-deps.sh --windows

$(WIN_BUILD)/CMakeCache.txt: | deps-windows
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo

windows: deps-windows $(WIN_BUILD)/CMakeCache.txt
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The pictures are taken in a fresh prefix on a display of their own, which
# is stopped again whatever the program's outcome. The folder holds only the
# pictures the program takes (tests/wine-ui/screenshots.cpp names them): all
# are removed first, so a picture the program no longer takes does not stay.
# This is the one command that writes them there: the Windows tests take
# them into the build folder. The program runs as the tests run
# (tests/support/gtest_run.sh), so one that ends early fails.
screenshots: windows
	rm -rf $(WIN_BUILD)/wineprefix $(WIN_BUILD)/wineprefix.lock
	mkdir -p $(SCREENSHOT_DIR)
	rm -f $(SCREENSHOT_DIR)/*.png
	$(WIN_BUILD)/wine-display.sh start
	VDLX_SCREENSHOT_DIR=$(abspath $(SCREENSHOT_DIR)) sh tests/support/gtest_run.sh \
	  $(WIN_BUILD)/wine-run.sh $(WIN_BUILD)/bin/wine_ui_screenshots.exe; \
	  rc=$$?; $(WIN_BUILD)/wine-display.sh stop; exit $$rc

test-windows-load: windows
	$(WINE_ENV) $(WINE64) $(WIN_BUILD)/bin/vdlx_load_test.exe

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WIN_BUILD)
