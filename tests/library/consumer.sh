#!/bin/bash
# Installs the build into a fresh prefix, then builds the C++ example against
# the installed package twice (find_package, then pkg-config) and runs the
# Python example against the installed module: each must print the lines
# the README shows.
# Usage: consumer.sh CMAKE BUILD_DIR SOURCE_DIR PYTHON|-
set -euo pipefail
cmake=$1 build=$2 source=$3 python=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expected=$source/examples/expected.txt

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null

"$cmake" -S "$source/examples/cpp" -B "$work/bypackage" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
"$cmake" --build "$work/bypackage" >/dev/null
"$work/bypackage/example" | diff -u "$expected" - && echo "find_package: as expected"

pcdir=$(dirname "$(find "$work/prefix" -name fractions.pc)")
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs fractions)
# shellcheck disable=SC2086
"${CXX:-c++}" "$source/examples/cpp/example.cpp" $flags -o "$work/bypkgconfig"
"$work/bypkgconfig" | diff -u "$expected" - && echo "pkg-config: as expected"

# A program of its own names beside the library's, built without optimisation.
# shellcheck disable=SC2086
"${CXX:-c++}" -O0 "$source/tests/library/namesakes.cpp" $flags -o "$work/namesakes"
[ "$("$work/namesakes")" = "14142135623730951 -16 4.555806215962888" ] && echo "a program's own names: as expected"

if [ "$python" = - ]; then
  echo "Python example SKIPPED: the module was not built"
  exit 0
fi
module=$(find "$work/prefix" -name 'fractiontable*.so' -o -name 'fractiontable*.pyd' | head -1)
PYTHONPATH=$(dirname "$module") "$python" "$source/examples/python/example.py" | diff -u "$expected" - &&
  echo "Python module: as expected"
