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

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

clean:
	rm -rf $(BUILD)
