# Thin wrapper around CMake: `make` builds, `make run` starts the
# interpreter, `make test` builds and runs every test.
BUILD     ?= build
ASAN_BUILD ?= build-asan
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS      := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test sanitize test-sanitize bench bench-compare clean

all: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

run: all
	./$(BUILD)/kvobasic

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKVO_SANITIZE=ON -DKVO_BENCH=OFF

sanitize: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-sanitize: sanitize
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: all
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# CPU seconds of the shared benchmark programs for kvobasic, python3 and lua5.4.
bench-compare: all
	bench/compare.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
