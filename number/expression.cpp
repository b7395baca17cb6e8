/*
 * Parses an arithmetic text by recursive descent into a flat list of nodes, with sums over
 * products over signs and powers over operands, each level calling the next for its operands. A
 * node is appended only after its operands, so every operand index is below its node's and the
 * root is the last node. A failure is recorded by fail, which returns -1, and every level passes
 * -1 straight up, so the first fault found is the one reported. After a successful parse markwhole
 * marks the nodes that carry the value of the whole.
 */
#include "expression.h"

#include <utility>

#include "decimaltext.h"
#include "reasons.h"

namespace fractions::detail {

namespace {

// Parentheses, signs and powers nested deeper than this are rejected: the
// reading recurses once per level, and a hostile text must not exhaust the
// stack.
constexpr int maxdepth = 100;

struct namedoperation {
    std::string_view name;
    operation op;
};

// A name is matched only after the longest run of letters and digits is read, so pi2 is an unknown
// name rather than pi then 2, and log2 is not log.
const namedoperation constantnames[] = {{"pi", operation::pi}, {"e", operation::e}, {"phi", operation::phi}};
const namedoperation functionnames[] = {
    {"sqrt", operation::sqrt}, {"cbrt", operation::cbrt}, {"exp", operation::exp},
    {"ln", operation::ln},     {"log2", operation::log2}, {"log10", operation::log10},
};

// depth is the current nesting, counted in parseunary; faultoffset and reason hold only the first
// fault.
struct parser {
    std::string_view text;
    std::size_t at = 0;
    int depth = 0;
    expression out;
    std::size_t faultoffset = 0;
    std::string reason;
};

bool isdigit(char c) { return c >= '0' && c <= '9'; }
bool isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool atend(const parser &p) { return p.at >= p.text.size(); }
bool sees(const parser &p, char c) { return !atend(p) && p.text[p.at] == c; }
// A digit, or a point followed by a digit: exactly where scannumeral finds a numeral, which lets
// parseliteral and numeralkind use its result unchecked.
bool startsnumeral(std::string_view text, std::size_t at) {
    return at < text.size() && (isdigit(text[at]) || (text[at] == '.' && at + 1 < text.size() && isdigit(text[at + 1])));
}

void skipblanks(parser &p) {
    const std::size_t next = p.text.find_first_not_of(blanks, p.at);
    p.at = next == std::string_view::npos ? p.text.size() : next;
}

// Only the first fault is kept; returning -1 lets a caller write return fail(...) in place of a
// node index.
int fail(parser &p, std::size_t offset, std::string reason) {
    if (p.reason.empty()) {
        p.faultoffset = offset;
        p.reason = std::move(reason);
    }
    return -1;
}

// Operands are parsed first, so the root of any subtree has the largest index in it.
int addnode(parser &p, operation op, int left, int right, std::size_t offset) {
    node n;
    n.op = op;
    n.left = left;
    n.right = right;
    n.offset = offset;
    p.out.nodes.push_back(n);
    return static_cast<int>(p.out.nodes.size()) - 1;
}

int addliteral(parser &p, literalvalue value, std::size_t offset) {
    const int index = addnode(p, operation::literal, -1, -1, offset);
    p.out.nodes.back().literal = static_cast<int>(p.out.literals.size());
    p.out.literals.push_back(std::move(value));
    return index;
}

// The kind of numeral at text[at]: 'c' for cents, '\\' for steps, 0 otherwise.
char numeralkind(std::string_view text, std::size_t at) {
    if (!startsnumeral(text, at)) return 0;
    const std::size_t end = scannumeral(text, at)->end;
    if (end < text.size() && (text[end] == 'c' || text[end] == '\\')) return text[end];
    return 0;
}

// Why the token at p.at cannot follow an operand.
int failafteroperand(parser &p) {
    // At the end of the text no fault is recorded: parseexpression relies on this after a full
    // parse.
    if (atend(p)) return -1;
    const char c = p.text[p.at];
    if (c == ')') return fail(p, p.at, reasons::unbalanced);
    if (c == '\\') return fail(p, p.at, reasons::missingcount);
    if (c == '<') return fail(p, p.at, reasons::periodplace);
    // A lone c, as in 2 c, is cents written apart from their number; a c starting a longer name
    // falls to missingoperator.
    if (c == 'c' && (p.at + 1 == p.text.size() || !isletter(p.text[p.at + 1]))) {
        return fail(p, p.at, reasons::centsalone);
    }
    if (isdigit(c) || isletter(c) || c == '(' || c == '.') return fail(p, p.at, reasons::missingoperator);
    return fail(p, p.at, reasons::unexpected(p.text, p.at));
}

int parsesum(parser &p);
int parseunary(parser &p);

literalvalue literalof(const numeral &n, bool negative, bigint divisor) {
    decimalvalue v = valueof(n, std::string_view::npos);
    return {negative, std::move(v.mantissa), v.exponent, std::move(divisor)};
}

// <p> or <p/q> right after steps; p.at is at the '<'.
bool parseperiod(parser &p, literalvalue &period) {
    const std::size_t open = p.at++;
    const auto top = scannumeral(p.text, p.at);
    if (!top) return fail(p, p.at, reasons::periodnumber), false;
    const std::size_t topat = p.at;
    p.at = top->end;
    period = literalof(*top, false, 1);
    if (sees(p, '/')) {
        const std::size_t slash = p.at++;
        const auto bottom = scannumeral(p.text, p.at);
        if (!bottom) return fail(p, p.at, reasons::periodnumber), false;
        p.at = bottom->end;
        const literalvalue under = literalof(*bottom, false, 1);
        if (under.mantissa == 0) return fail(p, slash, reasons::divisionbyzero), false;
        // Both numbers are mantissa × 10^exponent, so the quotient is the mantissas' ratio at the
        // difference of exponents: <1.5/0.5> is 15 × 10^-1 over 5 × 10^-1, that is 15/5 at
        // exponent 0.
        period.exponent -= under.exponent;
        period.divisor = under.mantissa;
    }
    // The close is checked before the zero top, so an unclosed period is reported at its < even
    // when its top is 0.
    if (!sees(p, '>')) return fail(p, open, reasons::periodclose), false;
    ++p.at;
    if (period.mantissa == 0) return fail(p, topat, reasons::zeroperiod), false;
    return true;
}

// k\n or k\n<period>, p.at past the backslash: period^(k/n), k signed by
// the direction.
int parsesteps(parser &p, const numeral &count, bool down, std::size_t offset) {
    if (!count.wholenumber()) return fail(p, offset, reasons::wholesteps);
    const auto division = scannumeral(p.text, p.at);
    if (!division) return fail(p, p.at, reasons::missingdivision);
    if (!division->wholenumber()) return fail(p, p.at, reasons::wholesteps);
    const std::size_t divisionat = p.at;
    p.at = division->end;
    // The exponent is count over division, negative when the direction points down: 7\12 is
    // 2^(7/12), -7\12 is 2^(-7/12), with 2 as the period unless one is given.
    literalvalue exponent = literalof(count, down, valueof(*division, std::string_view::npos).mantissa);
    if (exponent.divisor == 0) return fail(p, divisionat, reasons::nosteps);
    literalvalue period{false, 2, 0, 1};
    if (sees(p, '<') && !parseperiod(p, period)) return -1;
    const int base = addliteral(p, std::move(period), offset);
    const int power = addliteral(p, std::move(exponent), offset);
    return addnode(p, operation::power, base, power, offset);
}

// A number, cents (2^(x/1200)) or steps, at p.at; direction -1 or +1 when
// a sign stands right before cents or steps, offset then at the sign.
int parseliteral(parser &p, int direction, std::size_t offset) {
    const numeral n = *scannumeral(p.text, p.at);
    p.at = n.end;
    int result;
    if (sees(p, 'c')) {
        ++p.at;
        const int base = addliteral(p, {false, 2, 0, 1}, offset);
        const int exponent = addliteral(p, literalof(n, direction < 0, 1200), offset);
        result = addnode(p, operation::power, base, exponent, offset);
    } else if (sees(p, '\\')) {
        ++p.at;
        result = parsesteps(p, n, direction < 0, offset);
    } else {
        result = addliteral(p, literalof(n, false, 1), offset);
    }
    if (result < 0 || atend(p)) return result;
    const char next = p.text[p.at];
    if (next == '.') return fail(p, p.at, reasons::twopoints);
    if (isletter(next)) {
        // Only a bare 0 followed by x or X counts as a hexadecimal prefix; any other letter right
        // after a number, as in 2pi or 2e, is a name after a number.
        const bool hexadecimal = (next == 'x' || next == 'X') && n.integer == "0" && !n.point && !n.hasexponent;
        return fail(p, p.at, hexadecimal ? reasons::hexadecimal : reasons::nameafternumber);
    }
    return result;
}

int parseparenthesized(parser &p) {
    const std::size_t open = p.at++;
    const int inner = parsesum(p);
    if (inner < 0) return -1;
    skipblanks(p);
    // A text that ends inside the parentheses is reported at the opening one.
    if (atend(p)) return fail(p, open, reasons::unbalanced);
    if (!sees(p, ')')) return failafteroperand(p);
    ++p.at;
    return inner;
}

int parsename(parser &p) {
    const std::size_t start = p.at;
    while (!atend(p) && (isletter(p.text[p.at]) || isdigit(p.text[p.at]))) ++p.at;
    const std::string_view name = p.text.substr(start, p.at - start);
    for (const namedoperation &c : constantnames) {
        if (name == c.name) return addnode(p, c.op, -1, -1, start);
    }
    for (const namedoperation &f : functionnames) {
        if (name != f.name) continue;
        skipblanks(p);
        // A function needs a parenthesized argument after optional blanks, so sqrt 4 is refused;
        // constants take none.
        if (!sees(p, '(')) return fail(p, start, reasons::needsparentheses(name));
        const int argument = parseparenthesized(p);
        return argument < 0 ? -1 : addnode(p, f.op, argument, -1, start);
    }
    if (name == "log") return fail(p, start, reasons::log);
    if (name == "c") return fail(p, start, reasons::centsalone);
    return fail(p, start, reasons::unknownname(name));
}

int parseoperand(parser &p) {
    skipblanks(p);
    if (atend(p)) return fail(p, p.at, reasons::missingoperand);
    const char c = p.text[p.at];
    if (startsnumeral(p.text, p.at)) return parseliteral(p, 0, p.at);
    if (isletter(c)) return parsename(p);
    if (c == '(') return parseparenthesized(p);
    if (c == ')' || c == '*' || c == '/' || c == '^') return fail(p, p.at, reasons::missingoperand);
    if (c == '\\') return fail(p, p.at, reasons::missingcount);
    return fail(p, p.at, reasons::unexpected(p.text, p.at));
}

// An operand and perhaps ^ and its exponent, which may carry its own sign:
// right-associative, and above the sign before the base (-2^2 is -4).
int parsepower(parser &p, int base) {
    if (base < 0) return -1;
    skipblanks(p);
    if (!sees(p, '^')) return base;
    const std::size_t at = p.at++;
    // The exponent goes through parseunary, which reads its own sign and its own ^, so 2^3^2 is
    // 2^(3^2) and 2^-1 is accepted.
    const int exponent = parseunary(p);
    return exponent < 0 ? -1 : addnode(p, operation::power, base, exponent, at);
}

int parsesigned(parser &p) {
    const std::size_t signat = p.at;
    // Called only with p.at at a + or -, consumed here; a + adds no node.
    const bool minus = p.text[p.at++] == '-';
    // A sign right before cents or steps is their direction.
    if (numeralkind(p.text, p.at) != 0) return parsepower(p, parseliteral(p, minus ? -1 : 1, signat));
    // When blanks stand between a sign and cents or steps, the text is refused rather than the
    // sign read as a negation.
    const std::size_t next = p.text.find_first_not_of(blanks, p.at);
    if (next != p.at && next != std::string_view::npos) {
        const char kind = numeralkind(p.text, next);
        if (kind != 0) return fail(p, signat, kind == 'c' ? reasons::blankcents : reasons::blanksteps);
    }
    const int operand = parseunary(p);
    if (operand < 0 || !minus) return operand;
    // The negation sits above the operand together with its power, making -2^2 equal -(2^2) = -4.
    return addnode(p, operation::negate, operand, -1, signat);
}

int parseunary(parser &p) {
    skipblanks(p);
    // Every level of nesting passes through here, a parenthesis via parsesum, a sign via
    // parsesigned and an exponent via parsepower, so this one count bounds the recursion for all
    // three.
    if (++p.depth > maxdepth) return fail(p, p.at, reasons::nestedtoodeeply);
    const int result = sees(p, '-') || sees(p, '+') ? parsesigned(p) : parsepower(p, parseoperand(p));
    --p.depth;
    return result;
}

int parseproduct(parser &p) {
    int left = parseunary(p);
    for (;;) {
        if (left < 0) return -1;
        skipblanks(p);
        if (!sees(p, '*') && !sees(p, '/')) return left;
        const std::size_t at = p.at++;
        // A second * right after the first gets its own reason instead of reading as a missing
        // operand.
        if (p.text[at] == '*' && sees(p, '*')) return fail(p, at, reasons::doublestar);
        const int right = parseunary(p);
        if (right < 0) return -1;
        // Each new node takes the result so far as its left operand, so * and / are
        // left-associative: 8/2/2 is (8/2)/2 = 2.
        left = addnode(p, p.text[at] == '*' ? operation::multiply : operation::divide, left, right, at);
    }
}

int parsesum(parser &p) {
    int left = parseproduct(p);
    for (;;) {
        if (left < 0) return -1;
        skipblanks(p);
        // A - here follows an operand and is a subtraction; only parseunary reads signs. 5-2-1 is
        // (5-2)-1 = 2.
        if (!sees(p, '+') && !sees(p, '-')) return left;
        const std::size_t at = p.at++;
        const int right = parseproduct(p);
        if (right < 0) return -1;
        left = addnode(p, p.text[at] == '+' ? operation::add : operation::subtract, left, right, at);
    }
}

// The root, and what only signs stand above, is the value of the whole.
void markwhole(expression &x) {
    x.nodes.back().whole = true;
    // The root is last and a negation's operand has a lower index, so one backward pass carries
    // the mark down a chain of negations: in --x all three nodes are marked. The evaluation uses
    // the mark to report a range fault as the whole's rather than a part's.
    for (std::size_t i = x.nodes.size(); i-- > 0;) {
        const node &n = x.nodes[i];
        if (n.whole && n.op == operation::negate) x.nodes[static_cast<std::size_t>(n.left)].whole = true;
    }
}

}  // namespace

parsedexpression parseexpression(std::string_view text) {
    parser p;
    p.text = text;
    skipblanks(p);
    if (atend(p)) return {{}, p.at, reasons::nonumber};
    if (parsesum(p) >= 0) {
        skipblanks(p);
        // Anything left after a full sum is a token that cannot follow an operand, reported as
        // such; at the end this records nothing.
        failafteroperand(p);
    }
    // On a fault the nodes built so far are dropped and only the first fault's offset and reason
    // are returned.
    if (!p.reason.empty()) return {{}, p.faultoffset, std::move(p.reason)};
    markwhole(p.out);
    return {std::move(p.out), 0, {}};
}

}  // namespace fractions::detail
