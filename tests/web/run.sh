#!/bin/bash
# The web page's tests: the site built with emscripten, the arithmetic's and
# the number reader's tests under node, then the page in headless Chromium
# against the native program. Without emscripten, chromium or the npm
# packages it says so in one line and skips.
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${NATIVE_BUILD:-build}
jobs=${JOBS:-2}

if ! command -v emcmake >/dev/null 2>&1; then
  echo "Web part SKIPPED: emcmake not found (install emscripten)"
  exit 0
fi
export NODE_PATH=/usr/share/nodejs  # where Debian's emscripten finds its node packages
"${CMAKE:-cmake}" --version >/dev/null
emcmake "${CMAKE:-cmake}" -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=/usr -DBUILD_TESTING=ON \
  >/dev/null
"${CMAKE:-cmake}" --build build-web -j "$jobs"
ctest --test-dir build-web --output-on-failure -j "$jobs"

if ! command -v "${CHROMIUM:-chromium}" >/dev/null 2>&1; then
  echo "Web page tests SKIPPED: ${CHROMIUM:-chromium} not found (install chromium)"
  exit 0
fi
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  echo "Web page tests SKIPPED: puppeteer-core not installed (npm ci --prefix tests/web)"
  exit 0
fi
node --test-reporter=spec tests/web/page_test.js build-web/site "$native/app/fractions"
