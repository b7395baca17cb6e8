#!/bin/bash
# Cross-builds the program and its tests for Linux on another processor,
# runs the tests under qemu-user, then compares the program's screens and
# rows there with the native program's. Without the cross compiler or qemu
# it says so and skips.
# Usage: run.sh TARGET, one of
#   aarch64  64-bit ARM: binary128 long double; every test, at smaller budgets
#   armhf    32-bit ARM: no 128-bit integer, a 32-bit size_t
#   s390x    IBM Z: big-endian, binary128 long double
# The last two build only the arithmetic's tests, which prove the digits
# there, and leave the rest to the end-to-end comparison: under qemu every
# test costs many times its native time.
set -euo pipefail
cd "$(dirname "$0")/../.."

target=${1:?usage: run.sh aarch64|armhf|s390x}
case $target in
  aarch64) name=ARM64 triple=aarch64-linux-gnu qemu=qemu-aarch64 only=OFF ;;
  armhf) name=armhf triple=arm-linux-gnueabihf qemu=qemu-arm only=ON ;;
  s390x) name=s390x triple=s390x-linux-gnu qemu=qemu-s390x only=ON ;;
  *) echo "run.sh: unknown target '$target' (aarch64, armhf or s390x)" >&2; exit 2 ;;
esac
build=build-$target
native=${NATIVE_BUILD:-build}
jobs=${JOBS:-2}

for tool in "$triple-g++" "$qemu"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$name part SKIPPED: $tool not found (install g++-$triple qemu-user)"
    exit 0
  fi
done

"${CMAKE:-cmake}" -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/$target-linux.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DFRACTIONS_ARITHMETIC_TESTS_ONLY=$only
"${CMAKE:-cmake}" --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ -x "$build/app/fractions" ] && [ -x "$native/app/fractions" ]; then
  bash tests/cross/e2e.sh "$name" "$build/app/fractions" "$native/app/fractions" \
    "$qemu" -L "/usr/$triple"
else
  echo "$name end-to-end check SKIPPED: $build/app/fractions or $native/app/fractions not built"
fi
