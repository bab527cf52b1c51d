# Thin wrapper around CMake: `make` builds, `make run` starts the
# interpreter, `make test` builds and runs every test.
BUILD     ?= build
ASAN_BUILD ?= build-asan
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS      := $(shell nproc 2>/dev/null || echo 2)
# Extra CMake settings for a first configuration (CI: -DKVO_WERROR=ON ...).
CMAKE_FLAGS ?=

PREFIX    ?= /usr/local
DESTDIR   ?=

.PHONY: all run test sanitize test-sanitize bench bench-compare clean install

all: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

# Only the interpreter, not the tests and benchmarks.
run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target kvobasic
	./$(BUILD)/kvobasic

test: all
	@test -f $(BUILD)/tests/CTestTestfile.cmake || { echo "make test: the tests need GoogleTest (libgtest-dev)"; exit 1; }
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKVO_SANITIZE=ON -DKVO_BENCH=OFF $(CMAKE_FLAGS)

sanitize: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-sanitize: sanitize
	@test -f $(ASAN_BUILD)/tests/CTestTestfile.cmake || { echo "make test-sanitize: the tests need GoogleTest (libgtest-dev)"; exit 1; }
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The interpreter and its man page under $(DESTDIR)$(PREFIX).
install: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target kvobasic
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

bench: all
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# CPU seconds of the shared benchmark programs for kvobasic, python3 and lua5.4.
bench-compare: all
	bench/compare.sh
	bench/compare.sh bench/programs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# libFuzzer targets (clang, with the sanitizers), in their own build
# directory: `make fuzz` runs each for 30 s, `make fuzz SECONDS=N` for N.
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 30

.PHONY: fuzz fuzz-build

$(FUZZ_BUILD)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKVO_SANITIZE=ON -DKVO_FUZZ=ON -DKVO_BENCH=OFF

fuzz-build: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(SECONDS)
