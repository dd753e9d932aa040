# make run   build the game and its assets, and play
# make test  build everything and run the tests (SAN=1: with ASan + UBSan)
# make web   the browser build in build-web/ (serve it: build/squadline-rank --web build-web)
JOBS  ?= $(shell nproc)
WEB   ?= build-web
ifeq ($(SAN),1)
BUILD ?= build-san
CMAKE_FLAGS += -DSQUADLINE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# The browser build's tests run with the plain build.
TEST_WEB :=
else
BUILD ?= build
TEST_WEB := $(abspath $(WEB))
endif

.PHONY: all deps deps-test deps-bench deps-curve deps-web configure build run test bench web replay-check replays curve format clean

all: build

# Each goal installs only what it needs: playing needs no test or benchmark libraries.
deps:
	@bash tools/install-deps.sh run
deps-test:
	@bash tools/install-deps.sh test
deps-bench:
	@bash tools/install-deps.sh bench
deps-curve:
	@bash tools/install-deps.sh curve
deps-web:
	@bash tools/install-deps.sh web

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

# The game alone: tests, benchmarks, the server and the JNI bridge build for their goals.
build: configure
	cmake --build $(BUILD) -j $(JOBS) --target squadline assets

run: build
	$(BUILD)/squadline --assets $(BUILD)/assets $(ARGS)

# The browser build: its libraries from Debian's sources (build-web-deps/), its
# programs (build-web-obj/), the page with the native build's assets (build-web/).
web: deps-web build
	JOBS=$(JOBS) bash tools/web/build.sh $(BUILD) $(WEB)

# Reconfigured, so a tree first built by `make run` picks up the test libraries.
# The plain build's tests include the browser build's, which is made first.
test: deps deps-test configure
	cmake -S . -B $(BUILD) -DSQUADLINE_REQUIRE_TESTS=ON -DSQUADLINE_WEB_BUILD=$(TEST_WEB) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	$(if $(TEST_WEB),JOBS=$(JOBS) bash tools/web/build.sh $(BUILD) $(WEB))
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

bench: deps deps-bench configure
	cmake -S . -B $(BUILD) -DSQUADLINE_REQUIRE_BENCH=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	@bash bench/peer_window.sh $(BUILD)
	@bash bench/web.sh $(BUILD) $(WEB)

# Replays recorded by the gcc build verify under a clang build and the browser
# build's wasm, and back.
replay-check: deps deps-test web
	JOBS=$(JOBS) bash tools/replay-check.sh $(BUILD)
	bash tools/web/replay-check-wasm.sh $(BUILD) $(WEB)-obj

# Records the committed replay corpus (replays/) again, and the honest ranked runs
# (replays/ranked/, through ranking servers of their own: minutes): needed whenever
# kSimulationVersion or the game version changes.
replays: build
	bash replays/record.sh $(BUILD)
	bash replays/record-ranked.sh $(BUILD)

# The autoplayer over every level and a campaign: table and chart in $(BUILD)/curve/.
# CURVE_ARGS passes options, e.g. CURVE_ARGS="--seeds 200 --check".
# Debian's Python, which has the matplotlib the curve goal installs.
CURVE_PYTHON ?= /usr/bin/python3
curve: deps-curve build
	$(CURVE_PYTHON) tools/curve/curve.py --build $(BUILD) --jobs $(JOBS) $(CURVE_ARGS)

# Reformat our C++ sources with .clang-format.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-san build-clang $(WEB) $(WEB)-obj $(WEB)-deps
