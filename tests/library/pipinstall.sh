#!/bin/bash
# `pip install .` from the checkout into a fresh virtual environment, as a
# user installs the module: with build isolation and no package index, the
# project's own backend builds it with CMake. The module then imports from
# any folder, the Python example prints the README's lines, and mypy
# --strict (where it is installed) accepts the examples against the
# installed package's stubs. Exit 77: no venv module to make the environment.
# Usage: pipinstall.sh SOURCE_DIR PYTHON
set -euo pipefail
source=$1 python=$2
if ! "$python" -c "import venv, ensurepip" 2>/dev/null; then
  echo "SKIPPED: $python has no venv module (Debian: python3-venv)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" -m venv "$work/env"
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2} \
  "$work/env/bin/python" -m pip install --no-index --quiet "$source" >"$work/pip.log" 2>&1 ||
  { cat "$work/pip.log"; exit 1; }
cd "$work"
"$work/env/bin/python" -c "import fractiontable; print(fractiontable.__version__)"
"$work/env/bin/python" "$source/examples/python/example.py" | diff -u "$source/examples/expected.txt" -
echo "the example: as expected"
if command -v mypy >/dev/null; then
  mypy=(mypy)
elif /usr/bin/python3 -m mypy --version >/dev/null 2>&1; then
  mypy=(/usr/bin/python3 -m mypy)  # Debian's python3-mypy
else
  echo "mypy SKIPPED: not installed"
  exit 0
fi
"${mypy[@]}" --strict --python-executable "$work/env/bin/python" "$source"/examples/python/*.py
