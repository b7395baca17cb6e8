// The search as a Python module: fractiontable.search(number, set, measure)
// is an iterator of the rows of the table, found as they are asked for;
// best() the last row within bounds; scale() the degrees of a scale.
#include <pybind11/pybind11.h>

#include <fractions/fractions.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "rowtypes.h"

namespace py = pybind11;

namespace {

// A bool is an int to Python, but no number, set, measure or bound.
bool isint(const py::handle &h) { return py::isinstance<py::int_>(h) && !py::isinstance<py::bool_>(h); }

[[noreturn]] void wrongtype(const char *what, const char *allowed) {
    throw py::type_error(std::string(what) + " must be " + allowed);
}

// An int as the command line reads its digits: exact where its double is,
// rounded once to the nearest double otherwise, and refused beyond the
// largest double.
double numberof(const py::handle &h) {
    if (py::isinstance<py::str>(h)) return fractions::readnumber(h.cast<std::string>());
    if (py::isinstance<py::float_>(h)) return h.cast<double>();
    if (isint(h)) return fractions::readnumber(py::str(h).cast<std::string>());
    wrongtype("number", "an int, a float or a str");
}

fractions::numberset setof(const py::handle &h) {
    // A code too large for a C++ int is as wrong as 7, and says so the same way.
    if (py::isinstance<py::str>(h) || isint(h)) return fractions::numberset::read(py::str(h).cast<std::string>());
    wrongtype("set", "an int or a str");
}

fractions::measure measureof(const py::handle &h) {
    if (py::isinstance<py::str>(h) || isint(h)) return fractions::readmeasure(py::str(h).cast<std::string>());
    wrongtype("measure", "0, 1, \"linear\", \"logarithmic\" or \"cents\"");
}

// The bounds as keyword arguments, each read as the command line reads its
// option, the message naming the argument.
struct bound {
    const char *keyword, *option;
    bool whole;  // an int, or else a float or an int
};
constexpr bound bounds[] = {{"rows", "rows", true},
                            {"max_denominator", "max-denominator", true},
                            {"within", "within", false}};

fractions::options optionsof(const py::object &rows, const py::object &maxdenominator, const py::object &within) {
    fractions::options o;
    const py::object *values[] = {&rows, &maxdenominator, &within};
    for (std::size_t i = 0; i < std::size(bounds); ++i) {
        const py::object &v = *values[i];
        if (v.is_none()) continue;
        const bool number = isint(v) || (!bounds[i].whole && py::isinstance<py::float_>(v));
        if (!number) wrongtype(bounds[i].keyword, bounds[i].whole ? "an int or None" : "a float, an int or None");
        try {
            o.read(bounds[i].option, py::repr(v).cast<std::string>());
        } catch (const fractions::optionerror &e) {
            throw py::value_error(std::string(bounds[i].keyword) + " " + e.rule());
        }
    }
    return o;
}

fractions::search opened(double number, fractions::numberset set, fractions::measure m,
                         const fractions::options &o) {
    return fractions::search(number, set, m, o);
}

py::object searchobject(fractions::search &&s) {
    return py::reinterpret_steal<py::object>(fractiontable::newsearch(std::move(s)));
}

// The last row: the library's where it costs only the depth of the bound
// (or refuses a search that would not end), as Search takes rows (so that
// an interrupt is seen) where the rows before it are walked.
py::object bestof(double number, fractions::numberset set, fractions::measure m, const fractions::options &o) {
    PyObject *r = nullptr;
    if (set == fractions::numberset::all() && !o.rows && number != 0.0) {
        std::optional<fractions::row> best;
        {
            py::gil_scoped_release free;
            best = fractions::best(number, set, m, o);
        }
        r = best ? fractiontable::newrow(*best) : py::none().release().ptr();
    } else {
        r = fractiontable::lastrow(opened(number, set, m, o));
    }
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// One degree of a scale: where it lies, its pitch, and its searches.
struct degree {
    std::uint64_t index;
    fractions::pitch pitch;
};

degree degreeof(const fractions::scale &s, std::uint64_t k) { return {k, s.degree(k)}; }

std::uint64_t indexof(const fractions::scale &s, std::int64_t i) {
    const auto size = static_cast<std::int64_t>(s.degrees());
    if (i < 0) i += size;
    if (i < 0 || i >= size) throw py::index_error("scale index out of range");
    return static_cast<std::uint64_t>(i) + 1;
}

constexpr char searchdoc[] =
    "search(number, set=1, measure=0, *, rows=None, max_denominator=None, within=None)\n\n"
    "The rows of the table of number, an iterator of Row, each found as it is asked for.\n\n"
    "number: a float; an int, read exactly where its double is and rounded once to the\n"
    "  nearest double otherwise (2**53 + 1 is 2**53), as the command line reads its\n"
    "  digits; or a str as the command line reads it (\"3/2\", \"701.955c\", \"(1+sqrt(5))/2\").\n"
    "set: 1 all integers, 2 to 6 the 3-, 5-, 7-, 11- and 13-smooth numbers up to 2^53; or a\n"
    "  str: a code, a prime limit such as \"17-limit\" or \"17-smooth\" (3 to 31), or a subgroup\n"
    "  such as \"2.3.7\".\n"
    "measure: 0 or \"linear\" (the fraction minus the number), 1, \"logarithmic\" or \"cents\".\n"
    "rows: at most this many rows. max_denominator: the rows end before the first one whose\n"
    "  denominator is above it. within: the rows end after the first one whose error is at\n"
    "  most this in size (in cents for the logarithmic measure). Each as the command line's\n"
    "  option of that name; the search ends at whichever comes first.\n"
    "A bad argument raises ValueError with the command line's message, one of a wrong type\n"
    "TypeError.";

constexpr char bestdoc[] =
    "best(number, set=1, measure=0, *, rows=None, max_denominator=None, within=None)\n\n"
    "The last row of search() with the same arguments, or None where it has no row: with\n"
    "max_denominator the best fraction with a denominator up to it. Among all integers it is\n"
    "found without the rows before it where rows is not given; there a search with no bound\n"
    "at all may not end, and raises ValueError.";

constexpr char scaledoc[] =
    "scale(path=None, *, text=None, edo=None)\n\n"
    "A scale, a sequence of its degrees: read from the Scala file (.scl) at path, or from its\n"
    "text, or the equal division edo (\"12\", \"13<3>\", \"9<3/2>\"). A file or text that is no\n"
    "scale raises ValueError naming the file, the line and the reason.";

}  // namespace

PYBIND11_MODULE(_fractiontable, m) {
    m.doc() = "The table of fractions of a number: every fraction of the chosen set that comes "
              "closer to the number than all before it, in the order an exact walk finds them.";
    m.attr("__version__") = fractions::version;
    if (!fractiontable::addrowtypes(m.ptr())) throw py::error_already_set();

    const auto search = [](const py::object &number, const py::object &set, const py::object &measure,
                           const py::object &rows, const py::object &maxdenominator, const py::object &within) {
        const double x = numberof(number);
        const fractions::numberset s = setof(set);
        const fractions::measure e = measureof(measure);
        return searchobject(opened(x, s, e, optionsof(rows, maxdenominator, within)));
    };
    const auto best = [](const py::object &number, const py::object &set, const py::object &measure,
                         const py::object &rows, const py::object &maxdenominator, const py::object &within) {
        const double x = numberof(number);
        const fractions::numberset s = setof(set);
        const fractions::measure e = measureof(measure);
        return bestof(x, s, e, optionsof(rows, maxdenominator, within));
    };
    m.def("search", search, py::arg("number"), py::arg("set") = 1, py::arg("measure") = 0, py::kw_only(),
          py::arg("rows") = py::none(), py::arg("max_denominator") = py::none(), py::arg("within") = py::none(),
          searchdoc);
    m.def("best", best, py::arg("number"), py::arg("set") = 1, py::arg("measure") = 0, py::kw_only(),
          py::arg("rows") = py::none(), py::arg("max_denominator") = py::none(), py::arg("within") = py::none(),
          bestdoc);

    py::class_<degree>(m, "Degree", "One degree of a scale: its pitch as written, its number, its searches.")
        .def_property_readonly("degree", [](const degree &d) { return d.index; }, "the degree, from 1")
        .def_property_readonly("pitch", [](const degree &d) { return d.pitch.text; }, "the pitch as written, a str")
        .def_property_readonly("number", [](const degree &d) { return d.pitch.number; },
                               "the pitch as a float: taken exactly and rounded once")
        .def(
            "search",
            [](const degree &d, const py::object &set, const py::object &measure, const py::object &rows,
               const py::object &maxdenominator, const py::object &within) {
                return searchobject(opened(d.pitch.number, setof(set), measureof(measure),
                                           optionsof(rows, maxdenominator, within)));
            },
            py::arg("set") = 1, py::arg("measure") = 0, py::kw_only(), py::arg("rows") = py::none(),
            py::arg("max_denominator") = py::none(), py::arg("within") = py::none(),
            "search(set=1, measure=0, *, rows=None, max_denominator=None, within=None): the rows of the "
            "degree's number, as fractiontable.search gives them")
        .def(
            "best",
            [](const degree &d, const py::object &set, const py::object &measure, const py::object &rows,
               const py::object &maxdenominator, const py::object &within) {
                return bestof(d.pitch.number, setof(set), measureof(measure),
                              optionsof(rows, maxdenominator, within));
            },
            py::arg("set") = 1, py::arg("measure") = 0, py::kw_only(), py::arg("rows") = py::none(),
            py::arg("max_denominator") = py::none(), py::arg("within") = py::none(),
            "best(set=1, measure=0, *, rows=None, max_denominator=None, within=None): the last row of the "
            "degree's search")
        .def("__repr__", [](const degree &d) {
            return "<fractiontable.Degree " + std::to_string(d.index) + ": " + d.pitch.text + ", number " +
                   py::repr(py::float_(d.pitch.number)).cast<std::string>() + ">";
        });

    py::class_<fractions::scale>(m, "Scale", "A scale, the sequence of its degrees above the unwritten 1/1.")
        .def_property_readonly("description", &fractions::scale::description, "the description line")
        .def("__len__", [](const fractions::scale &s) { return s.degrees(); })
        .def("__getitem__", [](const fractions::scale &s, std::int64_t i) { return degreeof(s, indexof(s, i)); })
        .def("__getitem__",
             [](const fractions::scale &s, const py::slice &slice) {
                 py::size_t start = 0, stop = 0, step = 0, length = 0;
                 if (!slice.compute(static_cast<py::size_t>(s.degrees()), &start, &stop, &step, &length))
                     throw py::error_already_set();
                 py::list degrees;
                 for (py::size_t k = 0; k < length; ++k) degrees.append(degreeof(s, start + k * step + 1));
                 return degrees;
             })
        .def("__iter__",
             [](const py::object &self) {
                 // Each degree made as the loop comes to it: an equal division may have millions.
                 return py::iter(py::module_::import("builtins").attr("map")(self.attr("__getitem__"),
                                                                             py::module_::import("builtins")
                                                                                 .attr("range")(py::len(self))));
             })
        .def("__repr__", [](const fractions::scale &s) {
            return "<fractiontable.Scale " + py::repr(py::str(s.description())).cast<std::string>() + ", " +
                   std::to_string(s.degrees()) + " degrees>";
        });

    m.def(
        "scale",
        [](const py::object &path, const py::object &text, const py::object &edo) {
            const int given = !path.is_none() + !text.is_none() + !edo.is_none();
            if (given != 1) throw py::type_error("scale() takes one of path, text and edo");
            if (!text.is_none()) {
                if (!py::isinstance<py::str>(text)) wrongtype("text", "a str");
                return fractions::scale::read(text.cast<std::string>());
            }
            if (!edo.is_none()) {
                if (!py::isinstance<py::str>(edo) && !isint(edo)) wrongtype("edo", "a str or an int");
                return fractions::scale::edo(py::str(edo).cast<std::string>());
            }
            const py::object name = py::module_::import("os").attr("fsdecode")(path);
            const std::string file = name.cast<std::string>();
            py::gil_scoped_release free;
            return fractions::scale::readfile(file);
        },
        py::arg("path") = py::none(), py::kw_only(), py::arg("text") = py::none(), py::arg("edo") = py::none(),
        scaledoc);

    // Named as the package that holds them.
    for (const char *name : {"Degree", "Scale"}) m.attr(name).attr("__module__") = "fractiontable";

    // The library's refusals: a bad argument is a ValueError (pybind11 maps
    // std::invalid_argument so), and a bad option names its keyword.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const fractions::optionerror &e) {
            const std::string name = e.option() == "max-denominator" ? "max_denominator" : e.option();
            PyErr_SetString(PyExc_ValueError, (name + " " + e.rule()).c_str());
        }
    });
}
