#!/bin/bash
# Installs the build into a fresh prefix, then builds the C++ example against
# the installed package twice (find_package, then pkg-config, whose flags
# name the standard the header needs) and runs the Python example against
# the installed module: each must print the lines the README shows. A
# program with names of its own that the library's inner layers use too
# builds and runs beside it.
# Usage: consumer.sh CMAKE BUILD_DIR SOURCE_DIR PYTHON|-
set -euo pipefail
cmake=$1 build=$2 source=$3 python=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expected=$source/examples/expected.txt

# check WHAT COMMAND...: the command's output must be the examples' lines.
check() {
  local what=$1
  shift
  "$@" | diff -u "$expected" -
  echo "$what: as expected"
}

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null

"$cmake" -S "$source/examples/cpp" -B "$work/bypackage" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
"$cmake" --build "$work/bypackage" >/dev/null
check find_package "$work/bypackage/example"

pcdir=$(dirname "$(find "$work/prefix" -name fractions.pc)")
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs fractions)
case " $flags " in *" -std=c++17 "*) ;; *) echo "pkg-config gives no -std=c++17: $flags"; exit 1 ;; esac
# shellcheck disable=SC2086
"${CXX:-c++}" "$source/examples/cpp/example.cpp" $flags -o "$work/bypkgconfig"
check pkg-config "$work/bypkgconfig"

# shellcheck disable=SC2086
"${CXX:-c++}" -O0 "$source/tests/library/namesakes.cpp" $flags -o "$work/namesakes"
got=$("$work/namesakes")
[ "$got" = "14142135623730951 -16 4.555806215962888" ] || { echo "a program's own names: $got"; exit 1; }
echo "a program's own names: as expected"

if [ "$python" = - ]; then
  echo "Python example SKIPPED: the module was not built"
  exit 0
fi
package=$(dirname "$(find "$work/prefix" -name '_fractiontable*.so' -o -name '_fractiontable*.pyd' | head -1)")
PYTHONPATH=$(dirname "$package") check "Python module" "$python" "$source/examples/python/example.py"
