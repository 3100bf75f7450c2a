# Thin wrapper around CMake + Ninja. `make run` starts the editor on a demo
# drive; `make test` builds and runs every test.
BUILD ?= build
DEMO_DRIVE := $(BUILD)/demo-drive-c

.PHONY: all deps test-deps configure build run test bench fuzz install uninstall package \
        lint-package screenshots clean format tidy

all: build

# Building needs only tools/build-packages.txt. The test tools
# (tools/test-packages.txt) come in for make test, make fuzz and make bench;
# the build is configured again then, so that it finds them.
deps:
	@bash tools/ensure-deps.sh build

test-deps:
	@bash tools/ensure-deps.sh build test
	cmake -S . -B $(BUILD) -G Ninja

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

# Benchmarks (bench/): they print figures and are not part of the tests.
bench: test-deps
	cmake --build $(BUILD) --target bench

# The unit tests run a second time built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets (fuzz/*_fuzz.cpp, clang
# and libFuzzer) come from the same build: make test runs each a short, fixed
# number of times over its seeds in fuzz/corpus. It is built without
# optimisation, which the sanitizers' checks do not need and which takes
# most of the compile time, and as a unity build (each target's files
# compiled a few at a time as one unit), which reads the headers they share
# once per unit: half the compile time again. The first tree builds every
# file alone, so that a file that does not include what it uses is still
# found.
SAN_BUILD := $(BUILD)/sanitize

$(SAN_BUILD)/build.ninja: CMakeLists.txt | test-deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DTW_SANITIZE=ON -DTW_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_C_COMPILER=clang-16 -DCMAKE_UNITY_BUILD=ON

# make fuzz runs each fuzz target for 60 s, built optimised in a tree of its
# own.
FUZZ_BUILD := $(BUILD)/fuzz

$(FUZZ_BUILD)/build.ninja: CMakeLists.txt fuzz/CMakeLists.txt | test-deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTW_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-16 \
	  -DCMAKE_C_COMPILER=clang-16 -DBUILD_TESTING=OFF

# make test builds both trees with warnings as errors (TW_WERROR, which then
# stays on in them); a plain make leaves it off, so that a newer compiler's
# new warning does not stop a user's build. clang-tidy is part of the build
# of $(BUILD) here (the target tidy: each file a step of its own, checked
# again only once it or what it reads has changed), so that on a fresh tree
# it shares the compiler's jobs; the test tidy (ctest -L tidy) finds it done.
# Among the tests of $(BUILD) are also the check of the layers and the
# reproducible build.
test: test-deps $(SAN_BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DTW_WERROR=ON
	cmake -S . -B $(SAN_BUILD) -DTW_WERROR=ON -DCMAKE_UNITY_BUILD=ON
	cmake --build $(BUILD) --target all tidy
	# The sanitizer tree is built, at a lower priority, while the tests of
	# $(BUILD) run: those wait on screens more than they compute, and on two
	# cores the build fills the time they leave. Its output follows theirs.
	nice -n 15 cmake --build $(SAN_BUILD) --target unit_tests fuzz_targets \
	  > $(SAN_BUILD)/make-test-build.log 2>&1 & builder=$$!; \
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc); tests=$$?; \
	wait $$builder; built=$$?; cat $(SAN_BUILD)/make-test-build.log; \
	test $$tests -eq 0 && test $$built -eq 0
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j$$(nproc) -L unit
	bash fuzz/run.sh $(SAN_BUILD) smoke

# clang-format over the sources, in place.
format: test-deps
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' -o -name '*.c' | xargs clang-format -i

# clang-tidy over every file the build compiles that changed since its last
# check; the same check runs in make test.
tidy: test-deps
	cmake --build $(BUILD) --target tidy

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) --target fuzz_targets
	bash fuzz/run.sh $(FUZZ_BUILD) 60

# `make install PREFIX=/usr` installs elsewhere; DESTDIR is honoured too.
# The binary is installed stripped. Each install adds the files it wrote
# (CMake's install_manifest.txt, DESTDIR put in front) to a record kept with
# them, $(INSTALLED), so that `make uninstall` with the same PREFIX and
# DESTDIR removes them whatever became of the build tree. The Debian package
# has no such record: dpkg keeps its own.
PREFIX ?= /usr/local
INSTALLED_DIR = $(DESTDIR)$(PREFIX)/share/tunewright
INSTALLED = $(INSTALLED_DIR)/installed-files.txt

install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)" --strip
	mkdir -p "$(INSTALLED_DIR)"
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt >> "$(INSTALLED)"
	LC_ALL=C sort -u -o "$(INSTALLED)" "$(INSTALLED)"

uninstall:
	bash tools/uninstall.sh "$(INSTALLED)"

# The Debian package $(BUILD)/tunewright_<version>_<arch>.deb, and lintian's
# verdict on it (not part of make test).
package: build
	cmake --build $(BUILD) --target package

lint-package: package
	@bash tools/ensure-deps.sh lint
	lintian -I --pedantic --fail-on error,warning $$(ls -t $(BUILD)/tunewright_*.deb | head -n 1)

# Pictures of the real program for the README (not a test). The script runs
# the program in tmux from Python and brings Chromium and its font itself.
screenshots: test-deps
	cmake --build $(BUILD)
	python3 tools/screenshots/make_screenshots.py $(BUILD)/tunewright docs/screenshots

clean:
	rm -rf $(BUILD)
