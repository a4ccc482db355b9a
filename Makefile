# The two commands of the quick start, and the less common ones.
#   make demo      install what is missing, build, run the tour
#   make test      install what is missing, build, run the whole test suite
#   make sanitize  the test suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   make tsan      the concurrency tests under ThreadSanitizer
#   make bench     the benchmarks, peers side by side (Release build)
#   make fuzz      the libFuzzer targets, built with clang, each for FUZZ_SECONDS
#                  (FUZZ_TARGETS=fuzz_<name> runs only that one)
#   make install   install into PREFIX (DESTDIR=… stages it); needs only the build packages
#   make package   Debian packages (runtime and -dev) in $(BUILD)-package, then a consumer is built
#                  against them unpacked into a scratch root

BUILD        ?= build
PREFIX       ?= /usr/local
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30
FUZZ_TARGETS ?= $(notdir $(basename $(wildcard fuzz/fuzz_*.cpp)))
CMAKE_FLAGS  ?=

ifeq ($(CI),true)
  WERROR := -DVESTIQUARION_WARNINGS_AS_ERRORS=ON
endif

configure = cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=$(2) $(WERROR) $(CMAKE_FLAGS) $(3)

# Configures without the tests, examples and fuzzers: what installing and packaging need.
library_only = -DVESTIQUARION_BUILD_TESTS=OFF -DVESTIQUARION_BUILD_EXAMPLES=OFF -DVESTIQUARION_BUILD_FUZZERS=OFF

.PHONY: demo test sanitize tsan bench fuzz install package clean

demo:
	scripts/ensure-deps build test
	$(call configure,$(BUILD),RelWithDebInfo)
	cmake --build $(BUILD) -j $(JOBS) --target tour
	$(BUILD)/examples/tour

test:
	scripts/ensure-deps build test
	$(call configure,$(BUILD),RelWithDebInfo)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize:
	scripts/ensure-deps build test
	$(call configure,$(BUILD)-sanitize,Debug,-DVESTIQUARION_SANITIZE=address\;undefined -DVESTIQUARION_BUILD_BENCHMARKS=OFF)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
	  ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)

tsan:
	scripts/ensure-deps build test
	$(call configure,$(BUILD)-tsan,Debug,-DVESTIQUARION_SANITIZE=thread -DVESTIQUARION_BUILD_BENCHMARKS=OFF)
	cmake --build $(BUILD)-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(BUILD)-tsan --output-on-failure -j $(JOBS) -R Concurrency

bench:
	scripts/ensure-deps build bench
	$(call configure,$(BUILD)-bench,Release,-DVESTIQUARION_BUILD_TESTS=OFF -DVESTIQUARION_BUILD_BENCHMARKS=ON)
	cmake --build $(BUILD)-bench -j $(JOBS) --target vestiquarion_bench vestiquarion_bench_memory
	for program in vestiquarion_bench vestiquarion_bench_memory; do \
	  $(BUILD)-bench/bench/$$program --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
	    $(BENCH_ARGS) || exit 1; \
	done

fuzz:
	scripts/ensure-deps build fuzz
	$(call configure,$(BUILD)-fuzz,RelWithDebInfo,-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVESTIQUARION_BUILD_TESTS=OFF -DVESTIQUARION_BUILD_BENCHMARKS=OFF -DVESTIQUARION_LIBFUZZER=ON)
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	for name in $(FUZZ_TARGETS); do \
	  mkdir -p $(BUILD)-fuzz/corpus/$$name $(BUILD)-fuzz/artifacts; \
	  $(BUILD)-fuzz/fuzz/$$name -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(BUILD)-fuzz/artifacts/ \
	    $(BUILD)-fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

install:
	scripts/ensure-deps build
	$(call configure,$(BUILD)-install,RelWithDebInfo,-DCMAKE_INSTALL_PREFIX=$(PREFIX) $(library_only))
	cmake --build $(BUILD)-install -j $(JOBS)
	cmake --install $(BUILD)-install

package:
	scripts/ensure-deps build package
	$(call configure,$(BUILD)-package,RelWithDebInfo,-DCMAKE_INSTALL_PREFIX=/usr $(library_only))
	cmake --build $(BUILD)-package -j $(JOBS)
	cd $(BUILD)-package && cpack
	scripts/check-packages $(BUILD)-package

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-tsan $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-install $(BUILD)-package $(BUILD)-subproject
