# A thin front over CMake: `make run` builds and starts the tool, `make test`
# builds and runs every test (plain, sanitized, fuzzed, and for Windows when
# the cross compiler is present), `make install PREFIX=...` installs the
# program and its manual page.
JOBS ?= 2
CMAKE ?= cmake
PREFIX ?= /usr/local

.PHONY: all build run install test test-native test-sanitize test-fuzz test-windows clean

all: build

build:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build build -j $(JOBS)

run: build
	./build/app/fractions

install: build
	$(CMAKE) --install build --prefix "$(PREFIX)"

test-native: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize:
	$(CMAKE) -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DFRACTIONS_SANITIZE=ON
	$(CMAKE) --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

test-fuzz:
	@if command -v clang++ >/dev/null 2>&1; then \
	  $(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DFRACTIONS_FUZZ=ON && \
	  $(CMAKE) --build build-fuzz -j $(JOBS) && \
	  ctest --test-dir build-fuzz --output-on-failure -L fuzz; \
	else echo "clang++ not found: the fuzz run was skipped"; fi

# Cross build with MinGW-w64, tests under wine; the end-to-end smoke test
# compares the Windows program with the native one, hence the native build.
test-windows: build
	JOBS=$(JOBS) bash tests/windows/run.sh

test: test-native test-sanitize test-fuzz test-windows

clean:
	rm -rf build build-sanitize build-fuzz build-windows
