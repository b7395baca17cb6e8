#include "rowtypes.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace fractiontable {

namespace {

PyTypeObject *rowtype = nullptr;
PyTypeObject *searchtype = nullptr;

// ---- Row

struct rowobject {
    PyObject_HEAD
    fractions::row row;
};

const fractions::row &rowof(PyObject *self) { return reinterpret_cast<rowobject *>(self)->row; }

// A part as Python sees it: an int, or None where it is infinite.
PyObject *partobject(const fractions::part &p) {
    if (p.infinite) Py_RETURN_NONE;
    return PyLong_FromLongLong(p.integer);
}

PyObject *textobject(double x) {
    char text[fractions::fieldwidth];
    return PyUnicode_FromStringAndSize(text, static_cast<Py_ssize_t>(fractions::writedecimal(x, text)));
}

PyObject *getnumerator(PyObject *self, void *) { return partobject(rowof(self).numerator); }
PyObject *getdenominator(PyObject *self, void *) { return partobject(rowof(self).denominator); }
PyObject *getnumber(PyObject *self, void *) { return textobject(rowof(self).value); }
PyObject *geterror(PyObject *self, void *) { return textobject(rowof(self).error); }
PyObject *getvalue(PyObject *self, void *) { return PyFloat_FromDouble(rowof(self).value); }
PyObject *geterrorvalue(PyObject *self, void *) { return PyFloat_FromDouble(rowof(self).error); }
PyObject *getstep(PyObject *self, void *) { return PyLong_FromUnsignedLongLong(rowof(self).step); }

// fractions.Fraction, imported on the first use: most programs never ask.
PyObject *fractionclass() {
    static PyObject *fraction = nullptr;
    if (!fraction) {
        PyObject *module = PyImport_ImportModule("fractions");
        if (!module) return nullptr;
        fraction = PyObject_GetAttrString(module, "Fraction");
        Py_DECREF(module);
    }
    return fraction;
}

// The fraction as a value, where it has one: both parts finite, the
// denominator not 0.
PyObject *getfraction(PyObject *self, void *) {
    const fractions::row &r = rowof(self);
    if (r.numerator.infinite || r.denominator.infinite || r.denominator.integer == 0) Py_RETURN_NONE;
    PyObject *fraction = fractionclass();
    if (!fraction) return nullptr;
    return PyObject_CallFunction(fraction, "LL", static_cast<long long>(r.numerator.integer),
                                 static_cast<long long>(r.denominator.integer));
}

PyGetSetDef rowfields[] = {
    {"numerator", getnumerator, nullptr, "the numerator, an int (negative for a negative number), or None where "
                                         "it is infinite", nullptr},
    {"denominator", getdenominator, nullptr, "the denominator, an int, or None where it is infinite", nullptr},
    {"number", getnumber, nullptr, "the fraction's value as the table shows it, a str", nullptr},
    {"error", geterror, nullptr, "the error as the table shows it, a str", nullptr},
    {"value", getvalue, nullptr, "the fraction's value, a float (nan for 0/0)", nullptr},
    {"error_value", geterrorvalue, nullptr,
     "the error, a float: the fraction minus the number, or cents; nan for 0/0", nullptr},
    {"step", getstep, nullptr, "the step of the walk that found the row, an int", nullptr},
    {"fraction", getfraction, nullptr,
     "the fraction as a fractions.Fraction, or None where it has no value (an infinite part, 0/0)", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// A part from Python: None for an infinite one, or an int of at most 2^53
// in size (the denominator from 0 up).
bool readpart(PyObject *value, const char *name, bool signedpart, fractions::part &p) {
    if (value == Py_None) {
        p = {1, true};
        return true;
    }
    if (!PyLong_Check(value) || PyBool_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s must be an int or None", name);
        return false;
    }
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
    constexpr long long largest = 9007199254740992LL;  // 2^53, the largest part of a set
    if (v == -1 && PyErr_Occurred()) return false;
    if (overflow != 0 || v > largest || v < (signedpart ? -largest : 0)) {
        PyErr_Format(PyExc_ValueError, "%s must be %s, or None", name,
                     signedpart ? "an int of at most 2^53 in size" : "an int from 0 to 2^53");
        return false;
    }
    p = {v, false};
    return true;
}

// Row(numerator, denominator, value, error_value, step), as repr writes it.
PyObject *newrowfromargs(PyTypeObject *type, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"numerator", "denominator", "value", "error_value", "step", nullptr};
    PyObject *numerator = nullptr, *denominator = nullptr, *step = nullptr;
    fractions::row r{};
    if (!PyArg_ParseTupleAndKeywords(args, keywords, "OOddO:Row", const_cast<char **>(names), &numerator,
                                     &denominator, &r.value, &r.error, &step))
        return nullptr;
    if (!readpart(numerator, "numerator", true, r.numerator) ||
        !readpart(denominator, "denominator", false, r.denominator))
        return nullptr;
    if (!PyLong_Check(step) || PyBool_Check(step)) {
        PyErr_SetString(PyExc_TypeError, "step must be an int");
        return nullptr;
    }
    r.step = PyLong_AsUnsignedLongLong(step);
    if (PyErr_Occurred()) return nullptr;
    PyObject *self = type->tp_alloc(type, 0);
    if (self) reinterpret_cast<rowobject *>(self)->row = r;
    return self;
}

void deleterow(PyObject *self) {
    PyTypeObject *type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

// The five values the constructor takes, as a tuple.
PyObject *rowarguments(PyObject *self) {
    const fractions::row &r = rowof(self);
    return Py_BuildValue("(NNddK)", partobject(r.numerator), partobject(r.denominator), r.value, r.error,
                         static_cast<unsigned long long>(r.step));
}

PyObject *reducerow(PyObject *self, PyObject *) {
    PyObject *arguments = rowarguments(self);
    if (!arguments) return nullptr;
    return Py_BuildValue("(ON)", reinterpret_cast<PyObject *>(Py_TYPE(self)), arguments);
}

PyMethodDef rowmethods[] = {
    {"__reduce__", reducerow, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyObject *reprrow(PyObject *self) {
    const fractions::row &r = rowof(self);
    PyObject *value = PyFloat_FromDouble(r.value), *error = PyFloat_FromDouble(r.error);
    PyObject *numerator = partobject(r.numerator), *denominator = partobject(r.denominator);
    PyObject *text = nullptr;
    if (value && error && numerator && denominator)
        text = PyUnicode_FromFormat("Row(numerator=%R, denominator=%R, value=%R, error_value=%R, step=%llu)",
                                    numerator, denominator, value, error, static_cast<unsigned long long>(r.step));
    Py_XDECREF(value);
    Py_XDECREF(error);
    Py_XDECREF(numerator);
    Py_XDECREF(denominator);
    return text;
}

// Rows are equal where Python sees the same values in them: the parts (None
// for any infinite one), the value and the error (nan equal to nan: the row
// 0/0 equals itself), the step.
bool samepart(const fractions::part &a, const fractions::part &b) {
    return a.infinite == b.infinite && (a.infinite || a.integer == b.integer);
}

bool samenumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool samerow(const fractions::row &a, const fractions::row &b) {
    return samepart(a.numerator, b.numerator) && samepart(a.denominator, b.denominator) &&
           samenumber(a.value, b.value) && samenumber(a.error, b.error) && a.step == b.step;
}

PyObject *comparerows(PyObject *self, PyObject *other, int op) {
    if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(other, rowtype)) Py_RETURN_NOTIMPLEMENTED;
    const bool same = samerow(rowof(self), rowof(other));
    return PyBool_FromLong(same == (op == Py_EQ));
}

// From the parts and the step alone, which equal rows share.
Py_hash_t hashrow(PyObject *self) {
    const fractions::row &r = rowof(self);
    const auto part = [](const fractions::part &p) {
        return p.infinite ? std::uint64_t{0x9E3779B97F4A7C15u} : static_cast<std::uint64_t>(p.integer);
    };
    std::uint64_t h = part(r.numerator);
    for (const std::uint64_t v : {part(r.denominator), r.step}) h = (h ^ v) * 0x100000001B3u + (h >> 29);
    const auto hash = static_cast<Py_hash_t>(h >> 1);
    return hash == -1 ? -2 : hash;
}

PyType_Slot rowslots[] = {
    {Py_tp_doc, const_cast<char *>("Row(numerator, denominator, value, error_value, step)\n--\n\n"
                                   "One row of the table, a value: rows compare equal, hash, pickle and print "
                                   "as their numbers.")},
    {Py_tp_new, reinterpret_cast<void *>(newrowfromargs)},
    {Py_tp_dealloc, reinterpret_cast<void *>(deleterow)},
    {Py_tp_repr, reinterpret_cast<void *>(reprrow)},
    {Py_tp_richcompare, reinterpret_cast<void *>(comparerows)},
    {Py_tp_hash, reinterpret_cast<void *>(hashrow)},
    {Py_tp_getset, rowfields},
    {Py_tp_methods, rowmethods},
    {0, nullptr},
};

PyType_Spec rowspec = {"fractiontable.Row", sizeof(rowobject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE,
                       rowslots};

// ---- Search

// Rows are taken from the search in batches, the interpreter let go meanwhile:
// one row first, so that the first comes at once, then twice as many each
// time up to mostbatch, so that a search handed over row by row costs its
// rows and little more, and none is found for nothing beyond twice those
// asked for.
constexpr std::size_t mostbatch = 512;

struct searchrun {
    fractions::search search;
    std::vector<fractions::row> batch;
    std::size_t at = 0;
    std::size_t nextbatch = 1;
    bool busy = false;  // a batch is being found, the interpreter let go
};

struct searchobject {
    PyObject_HEAD
    searchrun *run;
};

searchrun &runof(PyObject *self) { return *reinterpret_cast<searchobject *>(self)->run; }

// The next batch; false with a Python error set where it cannot be found.
bool takebatch(searchrun &run) {
    if (run.busy) {
        PyErr_SetString(PyExc_ValueError, "the search is already being iterated in another thread");
        return false;
    }
    run.busy = true;
    run.at = 0;
    // What could not be made where memory ran short, kept without asking
    // for more of it.
    char shortage[128] = "";
    Py_BEGIN_ALLOW_THREADS
    try {
        run.batch.clear();
        while (run.batch.size() < run.nextbatch) {
            const std::optional<fractions::row> r = run.search.next();
            if (!r) break;
            run.batch.push_back(*r);
        }
    } catch (const std::bad_alloc &e) {
        std::snprintf(shortage, sizeof shortage, "%s", e.what());
    }
    Py_END_ALLOW_THREADS
    run.busy = false;
    run.nextbatch = std::min(mostbatch, 2 * run.nextbatch);
    if (shortage[0] != '\0') PyErr_SetString(PyExc_MemoryError, shortage);
    return shortage[0] == '\0';
}

// An interrupt is seen between batches, also where C code takes the rows
// (list(), sum()) and the interpreter's loop checks for none.
PyObject *nextrow(PyObject *self) {
    searchrun &run = runof(self);
    if (run.at == run.batch.size()) {
        if (run.search.ended() || PyErr_CheckSignals() != 0 || !takebatch(run) || run.batch.empty()) return nullptr;
    }
    return newrow(run.batch[run.at++]);
}

void deletesearch(PyObject *self) {
    PyTypeObject *type = Py_TYPE(self);
    delete reinterpret_cast<searchobject *>(self)->run;
    type->tp_free(self);
    Py_DECREF(type);
}

// The shortest text that reads back as x, as Python's repr writes a float.
std::string numbertext(double x) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, x);
    return std::string(text, r.ptr);
}

PyObject *reprsearch(PyObject *self) {
    const fractions::search &s = runof(self).search;
    const fractions::options &o = s.bounds();
    std::string text = "<fractiontable.Search of " + numbertext(s.number()) + ", " + s.set().label() + ", " +
                       fractions::label(s.errormeasure()) + " error";
    if (o.rows) text += ", rows=" + std::to_string(*o.rows);
    if (o.maxdenominator) text += ", max_denominator=" + std::to_string(*o.maxdenominator);
    if (o.within) text += ", within=" + numbertext(*o.within);
    if (s.ended()) text += ", ended";
    return PyUnicode_FromString((text + ">").c_str());
}

PyType_Slot searchslots[] = {
    {Py_tp_doc, const_cast<char *>("The rows of one search, an iterator: each row is found as it is asked for.")},
    {Py_tp_dealloc, reinterpret_cast<void *>(deletesearch)},
    {Py_tp_iter, reinterpret_cast<void *>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void *>(nextrow)},
    {Py_tp_repr, reinterpret_cast<void *>(reprsearch)},
    {0, nullptr},
};

PyType_Spec searchspec = {"fractiontable.Search", sizeof(searchobject), 0,
                          Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                          searchslots};

bool addtype(PyObject *module, PyType_Spec &spec, PyTypeObject *&type, const char *name) {
    type = reinterpret_cast<PyTypeObject *>(PyType_FromSpec(&spec));
    if (!type) return false;
    Py_INCREF(type);  // one for the module, one kept here
    return PyModule_AddObject(module, name, reinterpret_cast<PyObject *>(type)) == 0;
}

}  // namespace

bool addrowtypes(PyObject *module) {
    return addtype(module, rowspec, rowtype, "Row") && addtype(module, searchspec, searchtype, "Search");
}

PyObject *newrow(const fractions::row &r) {
    rowobject *o = PyObject_New(rowobject, rowtype);
    if (o) o->row = r;
    return reinterpret_cast<PyObject *>(o);
}

PyObject *newsearch(fractions::search &&s) {
    searchobject *o = PyObject_New(searchobject, searchtype);
    if (!o) return nullptr;
    try {
        o->run = new searchrun{std::move(s), {}};
    } catch (const std::bad_alloc &) {
        o->run = nullptr;
        Py_DECREF(o);
        return PyErr_NoMemory();
    }
    return reinterpret_cast<PyObject *>(o);
}

PyObject *lastrow(fractions::search &&s) {
    PyObject *search = newsearch(std::move(s));
    if (!search) return nullptr;
    searchrun &run = runof(search);
    std::optional<fractions::row> last;
    while (!run.search.ended()) {
        if (PyErr_CheckSignals() != 0 || !takebatch(run)) {
            Py_DECREF(search);
            return nullptr;
        }
        if (run.batch.empty()) break;
        last = run.batch.back();
    }
    Py_DECREF(search);
    if (!last) Py_RETURN_NONE;
    return newrow(*last);
}

}  // namespace fractiontable
