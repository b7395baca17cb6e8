#include "commandline.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "answers.h"

namespace {

constexpr char usage[] = "usage: fractions [--list] [--rows N|all] [--format F] [NUMBER [SET [MEASURE]]]\n";
constexpr char version[] = "fractions " FRACTIONS_VERSION "\n";

constexpr char help[] = R"(
Turns a number into a table of fractions, each one closer to the number than
all before it, with numerator and denominator taken from the set chosen.

In a terminal the table is shown 25 rows at a time. With the output a pipe or
a file, or with --list, the rows are printed instead, one a line, in the order
found. The answers not given as arguments are asked for in the terminal, or
read from standard input (such as: echo 3.14159 1 0 | fractions).

  NUMBER        the number to convert, such as 3.14159 or -2.5e-3
                (write a negative one that starts -. as -0. or after --)
  SET           1 all integers, or the p-smooth integers up to 2^53, whose
                prime factors are all p or less: 2 3-smooth, 3 5-smooth,
                4 7-smooth, 5 11-smooth, 6 13-smooth; as an argument also
                a prime limit p-limit for a prime p from 3 to 31, the
                p-smooth integers (17-limit), or a subgroup: two or more
                primes up to 31 joined by dots, the integers made of those
                alone (2.3.7, 3.5.7)
  MEASURE       the error: 0 linear (the fraction minus the number),
                1 logarithmic (in cents, 1200 to the octave)

  --list        print the rows even when the output is a terminal
  --rows N|all  print N rows (25 when not given), or all until the search ends
  --format F    how the rows are printed:
                  text  the table's three columns, after a header line
                  csv   numerator,denominator,number,error,step (RFC 4180)
                  json  one object a line, with the same five fields
  -h, --help    show this help and exit
  --version     show the version and exit

Keys in the table: Down and Up page 10 rows on and back, repeating while held;
Ctrl+C ends the tool.

Exit status: 0 the rows were printed (or the help, or the version); 1 an answer
was rejected, or the rows could not be written; 2 an unknown option or a bad
option value. Ctrl+C ends the table, or a listing, as the interrupt does; a
listing whose reader has gone away ends at once, silently.
)";

constexpr char allrows[] = "all";

const char *const formatnames[] = {"text", "csv", "json"};
constexpr listformat formats[] = {listformat::text, listformat::csv, listformat::json};

// --rows: a whole number from 1 up, or all.
bool readrows(const std::string &text, listingoptions &options) {
    if (text == allrows) {
        options.allrows = true;
        return true;
    }
    std::uint64_t rows = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, rows);
    if (error != std::errc{} || at != end || rows == 0) return false;
    options.allrows = false;
    options.rows = rows;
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

// An argument answers its question as a typed answer would, and must be
// used up whole; blanks around the number are allowed, as when typed. The
// set may also be named.
bool readargument(question q, const std::string &text, std::optional<double> &value,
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
    const answerread a = readwhole(q, text);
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

// CLI11's message, or ours where an argument is left over: an unknown
// option, or one more than the three answers.
std::string usageerror(const CLI::App &app, const CLI::ParseError &e) {
    const std::vector<std::string> extra = app.remaining();
    if (dynamic_cast<const CLI::ExtrasError *>(&e) && !extra.empty()) {
        const std::string &first = extra.front();
        if (first.size() > 1 && first[0] == '-' && readwhole(question::number, first).rejection.empty())
            return quotedtext(first) + " is taken for an option: write it -0" + first.substr(1) +
                   ", or put -- before the numbers";
        if (first.size() > 1 && first[0] == '-') return "unknown option " + quotedtext(first);
        return "too many arguments: " + quotedtext(first) + " after NUMBER SET MEASURE";
    }
    return e.what();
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
    std::string rows, format;
    // Given twice, the later one counts.
    app.add_option("--rows", rows)
        ->type_name("N|all")
        ->check(valuecheck(readrows, "a whole number from 1 up, or all"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--format", format)
        ->type_name("text|csv|json")
        ->check(valuecheck(readformat, "text, csv or json"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        return finish(c, 0, std::string(usage) + help, "");
    } catch (const CLI::CallForVersion &) {
        return finish(c, 0, version, "");
    } catch (const CLI::ParseError &e) {
        return finish(c, usagestatus, "", "fractions: " + usageerror(app, e) + '\n' + usage);
    }
    if (!rows.empty()) readrows(rows, c.listing);
    if (!format.empty()) readformat(format, c.listing);

    std::string err;
    for (std::size_t i = 0; i < std::size(arguments); ++i)
        if (app.count(arguments[i].name) > 0 &&
            !readargument(arguments[i].q, texts[i], arguments[i].value, c.answers, err))
            return finish(c, rejectstatus, "", err);
    return c;
}
