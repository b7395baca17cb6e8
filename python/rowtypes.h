#pragma once
// The module's two types that are made once a row: Row, a row as a value,
// and Search, the iterator of a search's rows. Both are plain CPython types,
// so that a row costs one small allocation and no dispatch of pybind11.
#include <Python.h>

#include <fractions/fractions.h>

#include <memory>

namespace fractiontable {

// Makes the two types and adds them to the module; false with a Python
// error set where they cannot be made.
bool addrowtypes(PyObject *module);

// A new Row of a row, a new reference.
PyObject *newrow(const fractions::row &r);

// A new Search over a search that is already open, a new reference; the
// search is handed over.
PyObject *newsearch(fractions::search &&s);

// The last row of a search, taken as Search takes rows (the interpreter let
// go while it searches, an interrupt seen between batches): a Row, None
// where there is none, or nullptr with a Python error set.
PyObject *lastrow(fractions::search &&s);

}  // namespace fractiontable
