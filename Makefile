# A thin front over CMake: `make run` builds the tool alone and starts it,
# `make test` builds and runs every test (plain, with the software extended
# arithmetic, sanitized, fuzzed, for Windows, ARM64, 32-bit ARM and s390x
# when their cross compilers are present, and the web page's), `make web`
# builds the web page, `make bench` builds the
# benchmarks, `make install PREFIX=...` installs the program, its manual
# page, the library with its CMake package and pkg-config file, and the
# Python module. `make run`, `make test`, `make web` and `make bench` first
# install the Debian packages they need
# (.ci/packages), or name the command that would.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
PREFIX ?= /usr/local
SETUP = bash .ci/setup

.PHONY: all configure build program run bench install test test-native test-soft test-sanitize \
        test-fuzz test-windows test-aarch64 test-armhf test-s390x clean

all: build

configure:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release

build: configure
	$(CMAKE) --build build -j $(JOBS)

# The program and what it links, nothing else.
program:
	$(SETUP) program
	$(MAKE) --no-print-directory configure
	$(CMAKE) --build build -j $(JOBS) --target fractions

run: program
	./build/app/fractions

bench:
	$(SETUP) bench
	$(MAKE) --no-print-directory configure
	$(CMAKE) --build build -j $(JOBS) --target benchmarks
	@echo "benchmarks in build/bench: fastsearch_bench, search_bench, process_bench, arithmetic_bench, number_bench"

install: build
	$(CMAKE) --install build --prefix "$(PREFIX)"

test-native: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The arithmetic's and the search's tests, at their full budgets, with the
# software extended type in place of the x87's, so that the two give the same
# bits here, where both can run; and with our own 128-bit integer in place of
# the compiler's, as on 32-bit processors. The rest of the suite runs on the
# software type in the ARM64 build.
test-soft:
	$(CMAKE) -S . -B build-soft -DCMAKE_BUILD_TYPE=Release -DFRACTIONS_SOFT_EXTENDED=ON \
	  -DFRACTIONS_PORTABLE_WIDE=ON -DFRACTIONS_CORE_ONLY=ON
	$(CMAKE) --build build-soft -j $(JOBS)
	ctest --test-dir build-soft --output-on-failure -j $(JOBS)

test-sanitize:
	$(CMAKE) -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DFRACTIONS_SANITIZE=ON
	$(CMAKE) --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

test-fuzz:
	@if command -v clang++ >/dev/null 2>&1; then \
	  $(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DFRACTIONS_FUZZ=ON && \
	  $(CMAKE) --build build-fuzz -j $(JOBS) && \
	  ctest --test-dir build-fuzz --output-on-failure -j $(JOBS) -L fuzz; \
	else echo "clang++ not found: the fuzz run was skipped"; fi

# Cross build with MinGW-w64, tests under wine; the end-to-end smoke test
# compares the Windows program with the native one, hence the native build.
test-windows: build
	JOBS=$(JOBS) bash tests/windows/run.sh

# Cross builds for Linux on other processors, tests under qemu-user; the
# end-to-end check compares the screens and rows with the native program's.
# ARM64 runs every test at smaller budgets; 32-bit ARM (no 128-bit integer,
# a 32-bit size_t) and s390x (big-endian) the arithmetic's tests.
test-aarch64 test-armhf test-s390x: test-%: build
	JOBS=$(JOBS) bash tests/cross/run.sh $*

test:
	$(SETUP) test
	$(MAKE) --no-print-directory test-native test-soft test-sanitize test-fuzz test-windows test-aarch64 \
	  test-armhf test-s390x test-web

clean:
	rm -rf build build-soft build-sanitize build-fuzz build-windows build-aarch64 build-armhf \
	  build-s390x

# The web page: the library compiled to WebAssembly with emscripten, the site
# in build-web/site/ (index.html and its files, and fractions.html, the page
# as one file). Its tests, last in `make test`, build the arithmetic's tests
# for node too, and drive the page in headless Chromium against the native
# program.
.PHONY: web test-web clean-web
WEBENV = NODE_PATH=/usr/share/nodejs
web:
	$(SETUP) web
	$(WEBENV) emcmake $(CMAKE) -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=/usr \
	  -DBUILD_TESTING=OFF
	$(WEBENV) $(CMAKE) --build build-web -j $(JOBS) --target site

test-web: build
	JOBS=$(JOBS) bash tests/web/run.sh

clean: clean-web
clean-web:
	rm -rf build-web
