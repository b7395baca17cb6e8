#!/bin/bash
# Cross-builds the Windows program and the headless tests with MinGW-w64,
# runs the tests under wine, then the end-to-end smoke test of the program
# and the test of its listing.
# Without the cross compiler or wine it says so and skips the Windows part.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build-windows
native=${NATIVE_BUILD:-build}  # the native program the Windows one is compared with
jobs=${JOBS:-2}

for tool in x86_64-w64-mingw32-g++-posix wine wineserver wineboot; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "Windows part SKIPPED: $tool not found (install g++-mingw-w64-x86-64-posix wine64 wine)"
    exit 0
  fi
done

"${CMAKE:-cmake}" -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
"${CMAKE:-cmake}" --build "$build" -j "$jobs"

source tests/windows/wineenv.sh "$build"
trap 'wineserver -k 2>/dev/null || true' EXIT
winestart

ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ -x "$build/app/fractions.exe" ] && [ -x "$native/app/fractions" ]; then
  bash tests/windows/e2e_smoke.sh "$build/app/fractions.exe" "$native/app/fractions"
  bash tests/windows/listing.sh "$build/app/fractions.exe" "$native/app/fractions"
else
  echo "Windows end-to-end smoke test SKIPPED: $build/app/fractions.exe or $native/app/fractions not built"
fi
