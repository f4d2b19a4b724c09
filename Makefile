# `make run` and `make test` do all the set-up on a fresh Debian 12 machine.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
RUN_DIR ?= build/run
TEST_DIR ?= build/test
BROWSER_TEST_DIR ?= build/test-browser
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

.PHONY: all deps build test run bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(RUN_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTLE_BUILD_TESTS=OFF
	cmake --build $(RUN_DIR) -j $(JOBS)

run: build
	bash scripts/run.sh $(RUN_DIR)/bin/vantle examples/site/index.html

# Every test that does not start Chromium runs under AddressSanitizer and
# UndefinedBehaviorSanitizer; the end-to-end tests against a real Chromium run from a
# second tree without them. Warnings are errors in both.
test: deps
	cmake -S . -B $(TEST_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug \
	  -DVANTLE_SANITIZE=ON -DVANTLE_WERROR=ON -DVANTLE_BUILD_TESTS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS) --timeout 600
	cmake -S . -B $(BROWSER_TEST_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVANTLE_SANITIZE=OFF -DVANTLE_WERROR=ON -DVANTLE_BUILD_TESTS=ON
	cmake --build $(BROWSER_TEST_DIR) -j $(JOBS) --target vantle_browser_tests
	ctest --test-dir $(BROWSER_TEST_DIR) -L browser --output-on-failure -j 2 --timeout 600

bench: deps
	cmake -S . -B build/bench -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DVANTLE_BUILD_TESTS=OFF -DVANTLE_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)

# libFuzzer binaries need clang; they land in build/fuzz/fuzz/<subject>/. The libraries are
# instrumented for coverage too, or the fuzzer would see only the target's own file.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTLE_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
