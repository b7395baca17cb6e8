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
#include "text/reading.h"

using namespace fractions::detail;

namespace {

constexpr char usage[] =
    "usage: fractions [--list] [--rows N|all] [--format F] [--max-denominator N]\n"
    "                 [--within E] [NUMBER [SET [MEASURE]]]\n";
// The scale's form, which the help and a scale's usage error add.
constexpr char scaleusage[] = "   or: fractions [options] --scale FILE|--edo N [SET [MEASURE]]\n";
constexpr char version[] = "fractions " FRACTIONS_VERSION "\n";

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
                a prime limit p-limit for a prime p from 3 to 31, the
                p-smooth integers (17-limit), or a subgroup: two or more
                primes up to 31 joined by dots, the integers made of those
                alone (2.3.7, 3.5.7)
  MEASURE       the error: 0 linear (the fraction minus the number),
                1 logarithmic (in cents, 1200 to the octave)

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

// 2^64, above every count a bound holds.
constexpr double beyondcounts = 18446744073709551616.0;

// A count or a bound: a whole number from 1 up, in digits, or in a form of
// the number reader whose exact value is whole (1e6, 10^6). One from 2^64 up
// is taken as the largest count: no search has that many rows, nor a
// denominator that large.
bool readcount(const std::string &text, std::uint64_t &count) {
    if (readwhole(std::string_view(text), count)) return count > 0;
    const answerread a = readargument(question::number, text);
    if (!a.rejection.empty() || !(a.value >= 1) || std::floor(a.value) != a.value) return false;
    if (a.value >= beyondcounts) {
        count = UINT64_MAX;
        return true;
    }
    count = static_cast<std::uint64_t>(a.value);
    // Its double may be the rounding of a value that is not whole (1e6+1e-12):
    // the difference, read exactly, must be 0. The reader refuses it only
    // where it cannot tell it from 0 (an exact cancellation of irrational
    // parts) or it is too small for a double: whole, as far as a count goes.
    const answerread difference = readargument(question::number, "(" + text + ")-" + std::to_string(count));
    return !difference.rejection.empty() || difference.value == 0;
}

// --rows: a whole number from 1 up, or all.
bool readrows(const std::string &text, listingoptions &options) {
    if (text == allrows) {
        options.allrows = true;
        options.rowsgiven = true;
        return true;
    }
    std::uint64_t rows = 0;
    if (!readcount(text, rows)) return false;
    options.allrows = false;
    options.rowsgiven = true;
    options.rows = rows;
    return true;
}

// --max-denominator: a whole number from 1 up.
bool readmaxdenominator(const std::string &text, listingoptions &options) {
    std::uint64_t bound = 0;
    if (!readcount(text, bound)) return false;
    options.maxdenominator = bound;
    return true;
}

// --within: a decimal number from 0 up, read as the answers are.
bool readwithin(const std::string &text, listingoptions &options) {
    const answerread a = readwhole(question::number, text);
    if (!a.rejection.empty() || !(a.value >= 0)) return false;
    options.within = a.value;
    return true;
}

bool readformat(const std::string &text, listingoptions &options) {
    for (std::size_t i = 0; i < std::size(formats); ++i)
        if (text == formatnames[i]) {
            options.format = formats[i];
            return true;
        }
    return false;
}

// An option value checked as CLI11 parses it; the message follows the
// option's name in CLI11's error.
CLI::Validator valuecheck(bool (*read)(const std::string &, listingoptions &), const char *allowed) {
    return CLI::Validator(
        [read, allowed](std::string &text) {
            listingoptions scratch;
            if (read(text, scratch)) return std::string();
            return std::string("must be ") + allowed + ", not " + quotedtext(text);
        },
        "");
}

CLI::Validator edocheck() {
    return CLI::Validator(
        [](std::string &text) {
            if (equaldivision(text)) return std::string();
            return "must be N or N<p/q>, N steps from 1 up of the octave or of p/q above 0, not " +
                   quotedtext(text);
        },
        "");
}

// An argument answers its question as a typed answer would, and must be
// used up whole (blanks around it are allowed, as when typed); the number
// may be written in the forms of the number reader too, and the set may be
// named.
bool takeargument(question q, const std::string &text, std::optional<double> &value,
                  givenanswers &given, std::string &err) {
    if (q == question::set) {
        const setargument a = readsetargument(text);
        if (!a.rejection.empty()) {
            err = programmessage(a.rejection) + '\n';
            return false;
        }
        value = a.code;
        if (a.named) given.namedset = text;
        return true;
    }
    const answerread a = readargument(q, text);
    if (!a.rejection.empty()) {
        err = programmessage(a.rejection) + '\n';
        return false;
    }
    value = a.value;
    return true;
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
    return "too many arguments: " + quotedtext(third) + " after SET MEASURE: a scale takes the place of NUMBER";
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
        if (option && readargument(question::number, first).rejection.empty())
            return quotedtext(first) + " is taken for an option: " +
                   (first[1] == '.' ? "write it " +
                                          showntext("-0" + first.substr(1, first.find_last_not_of(blanks)),
                                                    longestquoted) +
                                          ", or put"
                                    : std::string("put")) +
                   " -- before the numbers";
        if (option) return "unknown option " + quotedtext(first);
        if (scalegiven(app)) return toomanyforscale(app.get_option("MEASURE")->results().front());
        return "too many arguments: " + quotedtext(first) + " after NUMBER SET MEASURE";
    }
    return showntext(e.what(), SIZE_MAX);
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
        question q;
        std::optional<double> &value;
    } arguments[] = {
        {"NUMBER", question::number, c.answers.target},
        {"SET", question::set, c.answers.numtype},
        {"MEASURE", question::measure, c.answers.errortype},
    };
    std::string texts[std::size(arguments)];
    for (std::size_t i = 0; i < std::size(arguments); ++i) app.add_option(arguments[i].name, texts[i]);
    app.add_flag("--list", c.listing.list);
    std::string rows, format, maxdenominator, within, scalefile, edo;
    // Given twice, the later one counts.
    app.add_option("--rows", rows)
        ->type_name("N|all")
        ->check(valuecheck(readrows, "a whole number from 1 up, or all"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--max-denominator", maxdenominator)
        ->type_name("N")
        ->check(valuecheck(readmaxdenominator, "a whole number from 1 up"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--within", within)
        ->type_name("E")
        ->check(valuecheck(readwithin, "a number from 0 up"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option *scale = app.add_option("--scale", scalefile)
                             ->type_name("FILE")
                             ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--edo", edo)
        ->type_name("N|N<p/q>")
        ->check(edocheck())
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->excludes(scale);
    // scl is a format for a scale alone; the options are all parsed when
    // the values are checked.
    app.add_option("--format", format)
        ->type_name("text|csv|json|svg")
        ->check(CLI::Validator(
            [&app](std::string &text) {
                listingoptions scratch;
                if (readformat(text, scratch)) return std::string();
                return std::string("must be ") +
                       (scalegiven(app) ? "text, csv, json or scl"
                                        : "text, csv, json or svg (or scl, with a scale)") +
                       ", not " + quotedtext(text);
            },
            ""))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        return finish(c, 0, std::string(usage) + scaleusage + help, "");
    } catch (const CLI::CallForVersion &) {
        c.outname = "version";
        return finish(c, 0, version, "");
    } catch (const CLI::ParseError &e) {
        return usagefailure(c, usageerror(app, e), scalenamed(argc, argv));
    }
    if (!rows.empty()) readrows(rows, c.listing);
    if (!format.empty()) readformat(format, c.listing);
    if (!maxdenominator.empty()) readmaxdenominator(maxdenominator, c.listing);
    if (!within.empty()) readwithin(within, c.listing);
    const bool withscale = scalegiven(app);
    if (c.listing.format == listformat::scl && !withscale)
        return usagefailure(c, "--format scl writes a scale: give --scale FILE or --edo N", true);
    if (c.listing.format == listformat::svg && withscale)
        return usagefailure(c, "--format svg plots one number's rows, not a scale", true);
    if (withscale && app.count("MEASURE") > 0) return usagefailure(c, toomanyforscale(texts[2]), true);
    if (app.count("--scale") > 0) c.scalefile = scalefile;
    if (app.count("--edo") > 0) c.givenscale = equaldivision(edo);

    // With a scale its pitches are the numbers: the arguments answer the
    // set and the measure.
    const std::size_t skipped = withscale ? 1 : 0;
    std::string err;
    for (std::size_t i = 0; i + skipped < std::size(arguments); ++i) {
        const auto &answer = arguments[i + skipped];
        if (app.count(arguments[i].name) > 0 && !takeargument(answer.q, texts[i], answer.value, c.answers, err))
            return finish(c, rejectstatus, "", err);
    }
    return c;
}
