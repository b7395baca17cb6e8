// The search as a Python module: fractiontable.search(number, set, measure)
// is an iterator of the rows of the table, found as they are asked for.
#include <pybind11/pybind11.h>

#include <fractions/fractions.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace py = pybind11;

namespace {

// A row as Python sees it: the parts as ints (None for an infinite one),
// the table's texts, the numbers as floats, the step.
struct pythonrow {
    py::object numerator, denominator;
    std::string number, error;
    double value, errorvalue;
    std::uint64_t step;
};

py::object partobject(const fractions::part &p) {
    if (p.infinite) return py::none();
    return py::int_(p.integer);
}

pythonrow pythonrowof(const fractions::row &r) {
    const fractions::rowtexts t = fractions::texts(r);
    return {partobject(r.numerator), partobject(r.denominator), t.number, t.error, r.value, r.error, r.step};
}

std::string repr(const pythonrow &r) {
    const std::string fraction = py::str(r.numerator).cast<std::string>() + "/" +
                                 py::str(r.denominator).cast<std::string>();
    return "Row(" + fraction + ", number=" + r.number + ", error=" + r.error +
           ", step=" + std::to_string(r.step) + ")";
}

// A bool is an int to Python, but no number, set or measure.
bool isnumber(const py::handle &h) {
    return (py::isinstance<py::int_>(h) || py::isinstance<py::float_>(h)) && !py::isinstance<py::bool_>(h);
}

[[noreturn]] void wrongtype(const char *what, const char *allowed) {
    throw py::type_error(std::string(what) + " must be " + allowed);
}

double numberof(const py::handle &h) {
    if (py::isinstance<py::str>(h)) return fractions::readnumber(h.cast<std::string>());
    if (isnumber(h)) return h.cast<double>();
    wrongtype("number", "a float or a str");
}

fractions::numberset setof(const py::handle &h) {
    if (py::isinstance<py::str>(h)) return fractions::numberset::read(h.cast<std::string>());
    if (py::isinstance<py::int_>(h) && !py::isinstance<py::bool_>(h)) {
        // A code too large for a C++ int is as wrong as 7, and says so the same way.
        return fractions::numberset::read(py::str(h).cast<std::string>());
    }
    wrongtype("set", "an int or a str");
}

fractions::measure measureof(const py::handle &h) {
    if (py::isinstance<py::str>(h)) {
        const std::string text = h.cast<std::string>();
        if (text == "linear") return fractions::measure::linear;
        if (text == "cents") return fractions::measure::logarithmic;
        return fractions::readmeasure(text);
    }
    if (py::isinstance<py::int_>(h) && !py::isinstance<py::bool_>(h))
        return fractions::readmeasure(py::str(h).cast<std::string>());
    wrongtype("measure", "0, 1, \"linear\" or \"cents\"");
}

// The search, its rows taken one at a time; the interpreter is let go while
// the search works, so that searches in other threads go on meanwhile.
struct rowiterator {
    fractions::search search;

    pythonrow next() {
        std::optional<fractions::row> r;
        {
            py::gil_scoped_release free;
            r = search.next();
        }
        if (!r) throw py::stop_iteration();
        return pythonrowof(*r);
    }
};

}  // namespace

PYBIND11_MODULE(fractiontable, m) {
    m.doc() = "The table of fractions of a number: every fraction of the chosen set that comes "
              "closer to the number than all before it, in the order an exact walk finds them.";

    py::class_<pythonrow>(m, "Row", "One row of the table.")
        .def_readonly("numerator", &pythonrow::numerator, "int, or None for an infinite part")
        .def_readonly("denominator", &pythonrow::denominator, "int, or None for an infinite part")
        .def_readonly("number", &pythonrow::number, "the fraction's value as the table shows it")
        .def_readonly("error", &pythonrow::error, "the error as the table shows it")
        .def_readonly("value", &pythonrow::value, "the fraction's value as a float")
        .def_readonly("error_value", &pythonrow::errorvalue,
                      "the error as a float: the fraction minus the number, or cents")
        .def_readonly("step", &pythonrow::step, "the step of the walk that found the row")
        .def("__repr__", &repr);

    py::class_<rowiterator>(m, "Search", "The rows of one search, as they are found.")
        .def("__iter__", [](rowiterator &it) -> rowiterator & { return it; })
        .def("__next__", &rowiterator::next);

    m.def(
        "search",
        [](const py::object &number, const py::object &set, const py::object &measure) {
            const double target = numberof(number);
            const fractions::numberset s = setof(set);
            const fractions::measure e = measureof(measure);
            return rowiterator{fractions::search(target, s, e)};
        },
        py::arg("number"), py::arg("set") = 1, py::arg("measure") = 0,
        "search(number, set=1, measure=0): the rows of the table of number, an iterator.\n\n"
        "number: a float, or a str as the command line reads it.\n"
        "set: 1 all integers, 2 to 6 the 3-, 5-, 7-, 11- and 13-smooth numbers up to 2^53; or a str:\n"
        "  a code, a prime limit such as \"17-limit\" (3 to 31), or a subgroup such as \"2.3.7\".\n"
        "measure: 0 or \"linear\" (the fraction minus the number), 1 or \"cents\".\n"
        "A bad argument raises ValueError with the command line's message.");
}
