# Drives CMake. `make demo` builds the nine programs and runs them on the
# bundled samples; `make test` builds and runs every test (GoogleTest
# needed). The programs land in $(BUILD_DIR)/filters and
# $(BUILD_DIR)/converters.

BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
SCALAR_BUILD_DIR ?= build-scalar
FUZZ_BUILD_DIR ?= build-fuzz
# Empty: each fuzz target for its own budget (fuzz/run.sh).
FUZZ_SECONDS ?=
SCALAR_CXX ?= $(shell command -v clang++-14 || command -v clang++ || command -v c++)
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Tests run two a core: most of their time is spent waiting on the programs
# they run, on terminals and on time limits.
TEST_JOBS ?= $(shell echo $$((2 * $(JOBS))))

.PHONY: all programs demo test build-tests test-asan build-asan test-scalar build-scalar fuzz bench install uninstall package clean

# Everything: the programs, and their tests when GoogleTest is found.
all:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The nine programs alone.
programs:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS) --target programs

demo: programs
	./samples/demo.sh $(BUILD_DIR)

# The tests are asked for: without GoogleTest, CMake says what is missing.
build-tests:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DNORDTEXT_BUILD_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build-tests
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(TEST_JOBS)

test-asan: build-asan
	ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -j $(TEST_JOBS)

build-asan:
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DNORDTEXT_SANITIZE=ON \
		-DNORDTEXT_BUILD_TESTS=ON
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)

# The scalar forms only, as a processor without vector instructions runs
# them; built with clang, so that its warnings are seen too.
test-scalar: build-scalar
	ctest --test-dir $(SCALAR_BUILD_DIR) --output-on-failure -j $(TEST_JOBS)

build-scalar:
	cmake -S . -B $(SCALAR_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DNORDTEXT_SCALAR=ON \
		-DNORDTEXT_BUILD_TESTS=ON -DCMAKE_CXX_COMPILER=$(SCALAR_CXX)
	cmake --build $(SCALAR_BUILD_DIR) -j $(JOBS)

# Every fuzz target (fuzz/): its corpus replayed, then fuzzed for its own
# budget or for FUZZ_SECONDS, two at a time; needs clang.
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_BUILD_DIR=$(FUZZ_BUILD_DIR) ./fuzz/run.sh

bench: programs
	./bench/run.sh $(BUILD_DIR)

# DESTDIR stages the install under another root, as packagers do.
install:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS) --target installed_files
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Removes what the last install put in place.
uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD_DIR) --target uninstall

# The Debian package, nordtext_<version>_<arch>.deb, in the build directory.
package: all
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(SCALAR_BUILD_DIR) $(FUZZ_BUILD_DIR)
