# The two commands of the README: make run, make test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The build's own make runs on its own, without this make's directory messages.
BUILD_TOOL = env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS

.PHONY: all deps build run test sanitize bench clean

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	@$(BUILD_TOOL) cmake --build build -j $(JOBS)

run: build
	@scripts/run.sh

test: build
	@cd build && ctest --output-on-failure -j $(JOBS)

# Every test again with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DARBORIA_SANITIZE=ON >/dev/null
	@$(BUILD_TOOL) cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in build/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build build-sanitize
