#!/bin/bash
# Cross-builds the program and the tests for 64-bit ARM Linux, where long
# double is not the x87 format and the software extended type gives the
# digits, runs the tests under qemu-user, then compares the ARM program's
# screens and rows with the native program's. Without the cross compiler or
# qemu it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build-aarch64
native=${NATIVE_BUILD:-build}
jobs=${JOBS:-2}

for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "ARM64 part SKIPPED: $tool not found (install g++-aarch64-linux-gnu qemu-user)"
    exit 0
  fi
done

"${CMAKE:-cmake}" -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux.cmake -DCMAKE_BUILD_TYPE=Release
"${CMAKE:-cmake}" --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ -x "$build/app/fractions" ] && [ -x "$native/app/fractions" ]; then
  bash tests/aarch64/e2e.sh "$build/app/fractions" "$native/app/fractions"
else
  echo "ARM64 end-to-end check SKIPPED: $build/app/fractions or $native/app/fractions not built"
fi
