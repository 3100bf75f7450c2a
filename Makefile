# Thin wrapper around CMake + Ninja. `make run` starts the editor on a demo
# drive; `make test` builds and runs every test.
BUILD ?= build
DEMO_DRIVE := $(BUILD)/demo-drive-c

.PHONY: all deps configure build run test clean

all: build

deps:
	@bash tools/ensure-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

$(DEMO_DRIVE):
	mkdir -p $(DEMO_DRIVE)
	cp -R examples/drive-c/. $(DEMO_DRIVE)/

run: build $(DEMO_DRIVE)
	./$(BUILD)/tunewright --drive C=$(DEMO_DRIVE)

# The unit tests run a second time built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
SAN_BUILD := $(BUILD)/sanitize

$(SAN_BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DTW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

test: build $(SAN_BUILD)/build.ninja
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)
	cmake --build $(SAN_BUILD) --target unit_tests
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j$$(nproc) -L unit

clean:
	rm -rf $(BUILD)
