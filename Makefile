# The two commands of the quick start, and the less common ones.
#   make demo      install what the tour needs, build, run the tour
#   make test      install what is missing, build, run the whole test suite
#   make sanitize  the test suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   make tsan      the concurrency tests under ThreadSanitizer
#   make libcxx    the test suite built with clang++ and libc++ (GoogleTest built from its sources)
#   make bench     the benchmarks, peers side by side (Release build)
#   make fuzz      the libFuzzer targets, built with clang, each for FUZZ_SECONDS
#                  (FUZZ_TARGETS=fuzz_<name> runs only that one); an input that takes longer
#                  than FUZZ_TIMEOUT seconds counts as a failure
#   make docs      the API reference from the headers' comments, in $(BUILD)-docs/html
#   make install   install into PREFIX (DESTDIR=… stages it); needs only the build packages
#   make uninstall remove what make install installed
#   make package   Debian packages (runtime, -dev and -dbgsym) in $(BUILD)-library, checked with
#                  lintian, then a consumer is built against them unpacked into a scratch root
# install and package share one library-only build tree, $(BUILD)-library.

BUILD        ?= build
PREFIX       ?= /usr/local
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30
FUZZ_TIMEOUT ?= 10
FUZZ_TARGETS ?= $(notdir $(basename $(wildcard fuzz/fuzz_*.cpp)))
CMAKE_FLAGS  ?=

ifeq ($(CI),true)
  WERROR := -DVESTIQUARION_WARNINGS_AS_ERRORS=ON
endif

# The build tools' own chatter (gmake's "Entering directory" lines) stays out of the output.
MAKEFLAGS += --no-print-directory

configure = cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=$(2) $(WERROR) $(CMAKE_FLAGS) $(3)

# Configures without the tests, examples and fuzzers: what installing and packaging need.
library_only = -DVESTIQUARION_BUILD_TESTS=OFF -DVESTIQUARION_BUILD_EXAMPLES=OFF -DVESTIQUARION_BUILD_FUZZERS=OFF

.PHONY: demo test sanitize tsan libcxx bench fuzz docs install uninstall package clean

demo:
	scripts/ensure-deps build
	$(call configure,$(BUILD),RelWithDebInfo,-DVESTIQUARION_BUILD_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target tour
	$(BUILD)/examples/tour

test:
	scripts/ensure-deps build test
	$(call configure,$(BUILD),RelWithDebInfo,-DVESTIQUARION_BUILD_TESTS=ON)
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

# GoogleTest and Google Benchmark from Debian are built against libstdc++, so GoogleTest is built here
# from the sources libgtest-dev ships, and the benchmarks (which need Google Benchmark) are left out.
libcxx:
	scripts/ensure-deps build test libcxx
	$(call configure,$(BUILD)-libcxx,RelWithDebInfo,-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DVESTIQUARION_BUILD_BENCHMARKS=OFF -DVESTIQUARION_GTEST_SOURCE_DIR=/usr/src/googletest)
	cmake --build $(BUILD)-libcxx -j $(JOBS)
	ctest --test-dir $(BUILD)-libcxx --output-on-failure -j $(JOBS)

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
	  $(BUILD)-fuzz/fuzz/$$name -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) \
	    -artifact_prefix=$(BUILD)-fuzz/artifacts/ \
	    $(BUILD)-fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

docs:
	scripts/ensure-deps docs
	$(call configure,$(BUILD)-docs,RelWithDebInfo,$(library_only))
	cmake --build $(BUILD)-docs --target docs

install:
	scripts/ensure-deps build
	$(call configure,$(BUILD)-library,RelWithDebInfo,-DCMAKE_INSTALL_PREFIX=$(PREFIX) $(library_only))
	cmake --build $(BUILD)-library -j $(JOBS)
	cmake --install $(BUILD)-library
	cat $(BUILD)-library/install_manifest.txt >>$(BUILD)-library/make-install-manifest.txt

uninstall:
	cmake -DMANIFEST=$(BUILD)-library/make-install-manifest.txt -P cmake/install/uninstall.cmake

package:
	scripts/ensure-deps build package
	$(call configure,$(BUILD)-library,RelWithDebInfo,-DCMAKE_INSTALL_PREFIX=/usr $(library_only))
	cmake --build $(BUILD)-library -j $(JOBS)
	cd $(BUILD)-library && cpack
	lintian --fail-on error $(BUILD)-library/*.deb
	scripts/check-packages $(BUILD)-library

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-tsan $(BUILD)-libcxx $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-docs $(BUILD)-library $(BUILD)-subproject
