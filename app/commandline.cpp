#include "commandline.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers.h"

namespace {

constexpr char usage[] =
    "usage: fractions [--list] [--rows N|all] [--format F] [--max-denominator N]\n"
    "                 [--within E] [NUMBER [SET [MEASURE]]]\n";
// The scale's form, which the help and a scale's usage error add.
constexpr char scaleusage[] = "   or: fractions [options] --scale FILE|--edo N [SET [MEASURE]]\n";

constexpr char help[] = R"(
Turns a number into a table of fractions, each one closer to the number than
all before it, with numerator and denominator taken from the set chosen.

In a terminal the table is shown 25 rows at a time. With the output a pipe or
a file, or with --list, the rows are printed instead, one a line, in the order
found. The answers not given as arguments are asked for in the terminal, or
read from standard input (such as: echo 3.14159 1 0 | fractions).

  NUMBER        the number to convert: a decimal such as 3.14159 or -2.5e-3,
                a ratio 3/2, cents 701.955c, steps of an equal division
                7\12 (2^(7/12)) or 1\13<3> (of the period 3), or an
                expression of these with + - * / ^ ( ), sqrt cbrt exp ln
                log2 log10 and pi e phi, such as (1+sqrt(5))/2 or e^pi;
                its exact value rounded once to the nearest double (write
                one that begins with - and no digit, as -.5 or -pi, after --)
  SET           1 all integers, or the p-smooth integers up to 2^53, whose
                prime factors are all p or less: 2 3-smooth, 3 5-smooth,
                4 7-smooth, 5 11-smooth, 6 13-smooth; as an argument also
                a prime limit p-limit or p-smooth for a prime p from 3 to
                31, the p-smooth integers (17-limit), or a subgroup: two or
                more primes up to 31 joined by dots, the integers made of
                those alone (2.3.7, 3.5.7, and 3.5, which no code is)
  MEASURE       the error: 0 linear (the fraction minus the number),
                1 logarithmic (in cents, 1200 to the octave); as an
                argument also linear, logarithmic or cents

  --scale FILE  in place of NUMBER, each pitch of the scale in FILE (a Scala
                file, .scl) in turn, always listed: its rows under a line
                naming the degree and the pitch; --rows and the bounds count
                for each degree
  --edo N|N<p/q>
                the same for the scale of N equal steps of the octave, or of
                p/q: 31, 13<3>, 9<3/2>

  --list        print the rows even when the output is a terminal
  --rows N|all  print N rows, or all until the search ends (when not given:
                25, or with one of the bounds below all up to the bound)
  --max-denominator N
                end the rows before the first one whose denominator is above N
  --within E    end the rows after the first one whose error is at most E in
                size (E in cents for the logarithmic measure); with --rows and
                each other, whichever ends first, in the table too
                (N: a whole number, such as 100, 1e6 or 10^6)
  --format F    how the rows are printed:
                  text  the table's three columns, after a header line
                  csv   numerator,denominator,number,error,step (RFC 4180)
                  json  one object a line, with the same five fields
                  svg   a plot of the rows' errors against their
                        denominators, an SVG image
                with a scale, csv and json begin with degree,pitch, and
                  scl   writes a Scala file of each degree's last row
  -h, --help    show this help and exit
  --version     show the version and exit

Keys in the table: Down and Up page 10 rows on and back, repeating while held;
Ctrl+C ends the tool.

Exit status: 0 the rows were printed (or the help, or the version); 1 an answer
was rejected, a scale could not be read or written, the rows could not be
written, or memory ran short; 2 an unknown option or a bad option value.
Ctrl+C ends the table, or a listing, as the interrupt does; a listing whose
reader has gone away ends at once, silently.
)";

constexpr char allrows[] = "all";

const char *const formatnames[] = {"text", "csv", "json", "scl", "svg"};
constexpr listformat formats[] = {listformat::text, listformat::csv, listformat::json, listformat::scl,
                                  listformat::svg};

bool readformat(const std::string &text, listingoptions &options) {
    for (std::size_t i = 0; i < std::size(formats); ++i)
        if (text == formatnames[i]) {
            options.format = formats[i];
            return true;
        }
    return false;
}

// An option of the search, read once as CLI11 parses it, into the options
// the listing and the table take; the message follows the option's name in
// CLI11's error.
CLI::Validator searchoption(fractions::options &options, const char *name) {
    return CLI::Validator(
        [&options, name](std::string &text) {
            try {
                options.read(name, text);
                return std::string();
            } catch (const fractions::optionerror &e) {
                return e.rule();
            }
        },
        "");
}

// --edo's scale, made once as CLI11 parses it.
CLI::Validator edooption(commandline &c) {
    return CLI::Validator(
        [&c](std::string &text) {
            try {
                c.givenscale = fractions::scale::edo(text);
            } catch (const fractions::optionerror &e) {
                return e.rule();
            }
            c.scaleorigin = "--edo " + text;
            return std::string();
        },
        "");
}

// An argument answers its question, read once into what it answers: the
// number in the forms of the number reader, the set and the measure as a
// typed answer (used up whole, blanks around it allowed) or by a name that
// only the command line takes.
bool takeargument(fractions::question q, const std::string &text, givenanswers &given, std::string &err) {
    try {
        switch (q) {
        case fractions::question::number: given.target = fractions::readnumber(text); break;
        case fractions::question::set: given.set = fractions::numberset::read(text); break;
        case fractions::question::measure: given.measure = fractions::readmeasure(text); break;
        }
    } catch (const std::invalid_argument &e) {
        err = programmessage(e.what()) + '\n';
        return false;
    }
    return true;
}

// Whether an argument is a number as NUMBER reads one.
bool isnumber(const std::string &text) {
    try {
        fractions::readnumber(text);
        return true;
    } catch (const std::invalid_argument &) {
        return false;
    }
}

commandline finish(commandline c, int status, std::string out, std::string err) {
    c.finished = true;
    c.status = status;
    c.out = std::move(out);
    c.err = std::move(err);
    return c;
}

// CLI11's message (which may hold an argument), or ours where an argument
// is left over: an unknown option, or one more than the three answers. CLI11
// keeps the first -- among the words left over; every word after it is an
// answer.
std::string toomanyforscale(const std::string &third) {
    return "too many arguments: " + fractions::quoted(third) +
           " after SET MEASURE: a scale takes the place of NUMBER";
}

bool scalegiven(const CLI::App &app) { return app.count("--scale") + app.count("--edo") > 0; }

// Whether a scale's option stands among the words before --, given a value
// or not: a usage error then shows the scale's form too.
bool scalenamed(int argc, const char *const *argv) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
        for (const std::string_view option : {"--scale", "--edo"}) {
            const std::string_view word = argv[i];
            if (word.substr(0, option.size()) == option && (word.size() == option.size() || word[option.size()] == '='))
                return true;
        }
    return false;
}

// A usage error's message and the usage, with the scale's form where the
// error is a scale's.
commandline usagefailure(commandline c, const std::string &message, bool scale) {
    return finish(std::move(c), usagestatus, "",
                  "fractions: " + message + '\n' + usage + (scale ? scaleusage : ""));
}

std::string usageerror(const CLI::App &app, const CLI::ParseError &e) {
    std::vector<std::string> extra = app.remaining();
    const auto mark = std::find(extra.begin(), extra.end(), "--");
    const bool answers = mark == extra.begin();
    if (mark != extra.end()) extra.erase(mark);
    if (dynamic_cast<const CLI::ExtrasError *>(&e) && !extra.empty()) {
        const std::string &first = extra.front();
        const bool option = !answers && first.size() > 1 && first[0] == '-';
        // A number that begins with a sign and no digit (-.5, and forms such
        // as -701.955c) reads as an option.
        if (option && isnumber(first))
            return fractions::quoted(first) + " is taken for an option: " +
                   (first[1] == '.' ? "write it " +
                                          fractions::shown("-0" + first.substr(1, first.find_last_not_of(
                                                                                      fractions::blanks)),
                                                           fractions::longestquoted) +
                                          ", or put"
                                    : std::string("put")) +
                   " -- before the numbers";
        if (option) return "unknown option " + fractions::quoted(first);
        if (scalegiven(app)) return toomanyforscale(app.get_option("MEASURE")->results().front());
        return "too many arguments: " + fractions::quoted(first) + " after NUMBER SET MEASURE";
    }
    return fractions::shown(e.what());
}

}  // namespace

commandline parsecommandline(int argc, const char *const *argv) {
    commandline c;
    CLI::App app{"", "fractions"};
    // The same arguments on every system: "/" starts no option on Windows.
    app.allow_windows_style_options(false);
    app.set_help_flag("-h,--help");
    app.set_version_flag("--version", "");
    const struct {
        const char *name;
        fractions::question q;
    } arguments[] = {
        {"NUMBER", fractions::question::number},
        {"SET", fractions::question::set},
        {"MEASURE", fractions::question::measure},
    };
    std::string texts[std::size(arguments)];
    for (std::size_t i = 0; i < std::size(arguments); ++i) app.add_option(arguments[i].name, texts[i]);
    app.add_flag("--list", c.listing.list);
    // Each value is read as it is parsed; given twice, the later one counts.
    std::string value, scalefile;
    fractions::options &given = c.listing.given;
    app.add_option("--rows", value)
        ->type_name("N|all")
        ->check(searchoption(given, "rows"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--max-denominator", value)
        ->type_name("N")
        ->check(searchoption(given, "max-denominator"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--within", value)
        ->type_name("E")
        ->check(searchoption(given, "within"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option *scale = app.add_option("--scale", scalefile)
                             ->type_name("FILE")
                             ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--edo", value)
        ->type_name("N|N<p/q>")
        ->check(edooption(c))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->excludes(scale);
    // scl is a format for a scale alone; the options are all parsed when
    // the values are checked.
    app.add_option("--format", value)
        ->type_name("text|csv|json|svg")
        ->check(CLI::Validator(
            [&app, &c](std::string &text) {
                if (readformat(text, c.listing)) return std::string();
                return std::string("must be ") +
                       (scalegiven(app) ? "text, csv, json or scl"
                                        : "text, csv, json or svg (or scl, with a scale)") +
                       ", not " + fractions::quoted(text);
            },
            ""))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        return finish(c, 0, std::string(usage) + scaleusage + help, "");
    } catch (const CLI::CallForVersion &) {
        c.outname = "version";
        return finish(c, 0, std::string("fractions ") + fractions::version + '\n', "");
    } catch (const CLI::ParseError &e) {
        return usagefailure(c, usageerror(app, e), scalenamed(argc, argv));
    }
    c.listing.rowsgiven = app.count("--rows") > 0;
    const bool withscale = scalegiven(app);
    if (c.listing.format == listformat::scl && !withscale)
        return usagefailure(c, "--format scl writes a scale: give --scale FILE or --edo N", true);
    if (c.listing.format == listformat::svg && withscale)
        return usagefailure(c, "--format svg plots one number's rows, not a scale", true);
    if (withscale && app.count("MEASURE") > 0) return usagefailure(c, toomanyforscale(texts[2]), true);
    if (app.count("--scale") > 0) c.scalefile = scalefile;

    // With a scale its pitches are the numbers: the arguments answer the
    // set and the measure.
    const std::size_t skipped = withscale ? 1 : 0;
    std::string err;
    for (std::size_t i = 0; i + skipped < std::size(arguments); ++i) {
        if (app.count(arguments[i].name) > 0 && !takeargument(arguments[i + skipped].q, texts[i], c.answers, err))
            return finish(c, rejectstatus, "", err);
    }
    return c;
}
