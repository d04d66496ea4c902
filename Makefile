# The two commands of the README, make run and make test, and the others.
# After the tests, the reason of each skipped one (scripts/skip-reasons.sh).
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local
# CI treats warnings as errors.
WERROR = $(if $(filter true,$(CI)),-DARBORIA_WERROR=ON,)
# CI runs a failed test once more before it fails: the window tests drive a
# real X server, which now and then drops an event on a loaded machine. A
# test that fails twice fails; at a desk every failure shows.
RETRY = $(if $(filter true,$(CI)),--repeat until-pass:2,)
# The build's own make runs on its own, without this make's directory messages.
BUILD_TOOL = env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS

.PHONY: all run test sanitize bench web bench-web package install clean

all: test

# Only designer and what it needs. A new build folder is configured without
# tests, so that running needs no test tools; make test turns them on.
run:
	@scripts/deps.sh run
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build $(CMAKE_FLAGS) -DBUILD_TESTING=OFF >/dev/null
	@$(BUILD_TOOL) cmake --build build --target designer -j $(JOBS)
	@exec build/bin/designer

test:
	@scripts/deps.sh test
	@cmake -S . -B build $(CMAKE_FLAGS) -DBUILD_TESTING=ON $(WERROR) >/dev/null
	@$(BUILD_TOOL) cmake --build build -j $(JOBS)
	@cd build && ctest --output-on-failure -j $(JOBS) $(RETRY) --output-junit Testing/results.xml; \
	  status=$$?; ../scripts/skip-reasons.sh Testing/results.xml; exit $$status

# Every test again with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@scripts/deps.sh test
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DARBORIA_SANITIZE=ON -DBUILD_TESTING=ON $(WERROR) >/dev/null
	@$(BUILD_TOOL) cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ctest --output-on-failure -j $(JOBS) $(RETRY) --output-junit Testing/results.xml; \
	  status=$$?; ../scripts/skip-reasons.sh Testing/results.xml; exit $$status

bench:
	@scripts/deps.sh bench
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build $(CMAKE_FLAGS) -DBUILD_TESTING=OFF >/dev/null
	@cmake -S . -B build $(CMAKE_FLAGS) -DARBORIA_BENCH=ON >/dev/null
	@$(BUILD_TOOL) cmake --build build -j $(JOBS)
	@for b in build/bin/bench_*; do "$$b" || exit 1; done

# The site in build-web/site/, built with Emscripten in build-web/; serve it
# with python3 -m http.server -d build-web/site. Emscripten's JS optimizer
# finds its acorn among Debian's node modules. Its toolchain file is given
# straight to cmake: emcmake would print its own command line. The gallery's
# thumbnails are drawn by render of the native build in build/.
WEB_TOOL = $(BUILD_TOOL) NODE_PATH=/usr/share/nodejs
web:
	@scripts/deps.sh web
	@scripts/deps.sh run
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build $(CMAKE_FLAGS) -DBUILD_TESTING=OFF >/dev/null
	@$(BUILD_TOOL) cmake --build build --target render -j $(JOBS)
	@$(WEB_TOOL) cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake \
	  -DARBORIA_NATIVE_RENDER=$(CURDIR)/build/bin/render >/dev/null
	@$(WEB_TOOL) cmake --build build-web -j $(JOBS)

# The Draw of the largest design and evolve's GO 5000 in headless Chromium
# against the native replay and evolve; reloads with long kept sessions; the
# designer page's Poster against the native render.
bench-web: web
	@scripts/deps.sh run
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build $(CMAKE_FLAGS) -DBUILD_TESTING=OFF >/dev/null
	@$(BUILD_TOOL) cmake --build build --target replay evolve -j $(JOBS)
	@bench/web/run_draw_bench.sh build-web/site build/bin/replay build/bin/evolve build/bin/render build/web-test

# build-package/arboria_VERSION_ARCH.deb, from a release build without tests.
package:
	@scripts/deps.sh package
	@cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@$(BUILD_TOOL) cmake --build build-package -j $(JOBS)
	@cd build-package && cpack -G DEB

install:
	@scripts/deps.sh run
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build $(CMAKE_FLAGS) -DBUILD_TESTING=OFF >/dev/null
	@$(BUILD_TOOL) cmake --build build -j $(JOBS)
	@cmake --install build --prefix $(PREFIX) --strip

clean:
	rm -rf build build-sanitize build-package build-web
