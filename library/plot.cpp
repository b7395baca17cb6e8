// The plot of a table's rows as SVG, titled with the table's status line. Every coordinate is made from our own
// correctly rounded log2 and the four operations of doubles, and written as
// a whole number of tenths by our own digits, so that no library's log or
// printf comes into the bytes.
#include <fractions/fractions.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "search/log2.h"
#include "search/numbersets.h"
#include "library/rows.h"
#include "text/decimalfield.h"
#include "text/extended.h"

namespace fractions {

namespace {

using detail::log2double;

// The image and the plot's area in it, in pixels.
constexpr int imagewidth = 640;
constexpr int imageheight = 400;
constexpr int arealeft = 76;
constexpr int arearight = 624;
constexpr int areatop = 40;
constexpr int areabottom = 344;
constexpr int pointradius = 3;
constexpr int ticklength = 5;
// At most this many decades are labelled on an axis; a line marks every one.
constexpr std::int64_t mostlabels = 12;

void appendinteger(std::string &out, std::int64_t v) {
    char digits[24];
    if (v < 0) out += '-';
    const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    out.append(digits, detail::writeinteger(magnitude, digits));
}

// A coordinate to the nearest tenth of a pixel (ties to even), written
// without a trailing ".0".
void appendcoordinate(std::string &out, double x) {
    const auto tenths = static_cast<std::int64_t>(std::nearbyint(x * 10.0));
    const std::int64_t whole = tenths / 10, rest = tenths % 10;
    if (tenths < 0 && whole == 0) out += '-';
    appendinteger(out, whole);
    if (rest != 0) {
        out += '.';
        out += static_cast<char>('0' + (rest < 0 ? -rest : rest));
    }
}

// The texts hold digits, signs, letters, '.', "÷" and "∞" only, and the set's
// label digits, dots and letters: nothing that XML would escape.
void appendattribute(std::string &out, const char *name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendcoordinate(out, value);
    out += '"';
}

// The decades an axis spans: from the one below its smallest value to the
// one above its largest, at least one.
struct axis {
    double decade;  // log2 of 10, the width of a decade on a base-2 scale
    std::int64_t first = 0;
    std::int64_t last = 1;
    // The position from 0 to 1 of a value's log2 on it.
    double at(double log) const {
        return (log - static_cast<double>(first) * decade) / (static_cast<double>(last - first) * decade);
    }
    bool labelled(std::int64_t k) const { return (k - first) % ((last - first + mostlabels - 1) / mostlabels) == 0; }
};

axis axisof(double smallestlog, double largestlog) {
    axis a{log2double(10.0)};
    const double decade = a.decade;
    a.first = static_cast<std::int64_t>(std::floor(smallestlog / decade));
    a.last = static_cast<std::int64_t>(std::ceil(largestlog / decade));
    if (a.last <= a.first) a.last = a.first + 1;
    return a;
}

// A row's point: log2 of its denominator and of the size of its error.
struct point {
    double x;
    double y;
};

bool pointof(const row &r, point &p) {
    const double error = std::fabs(r.error);
    if (r.denominator.infinite || r.denominator.integer < 1 || r.numerator.infinite || !(error > 0) ||
        std::isinf(error))
        return false;
    p = {log2double(static_cast<double>(r.denominator.integer)), log2double(error)};
    return true;
}

double xpixel(const axis &a, double log) { return arealeft + a.at(log) * (arearight - arealeft); }
double ypixel(const axis &a, double log) { return areabottom - a.at(log) * (areabottom - areatop); }

// 10 to the power k, the power raised.
void appendpower(std::string &out, std::int64_t k) {
    out += "10<tspan dy=\"-5\" font-size=\"9\">";
    if (k < 0) out += "\xE2\x88\x92";  // the minus sign
    appendinteger(out, k < 0 ? -k : k);
    out += "</tspan>";
}

void appendxaxis(std::string &out, const axis &a) {
    for (std::int64_t k = a.first; k <= a.last; ++k) {
        const double x = xpixel(a, static_cast<double>(k) * a.decade);
        out += "<line";
        appendattribute(out, "x1", x);
        appendattribute(out, "y1", areatop);
        appendattribute(out, "x2", x);
        appendattribute(out, "y2", areabottom + ticklength);
        out += " class=\"grid\"/>";
        if (a.labelled(k)) {
            out += "<text";
            appendattribute(out, "x", x);
            appendattribute(out, "y", areabottom + 20);
            out += " text-anchor=\"middle\">";
            appendpower(out, k);
            out += "</text>";
        }
        out += '\n';
    }
}

void appendyaxis(std::string &out, const axis &a) {
    for (std::int64_t k = a.first; k <= a.last; ++k) {
        const double y = ypixel(a, static_cast<double>(k) * a.decade);
        out += "<line";
        appendattribute(out, "x1", arealeft - ticklength);
        appendattribute(out, "y1", y);
        appendattribute(out, "x2", arearight);
        appendattribute(out, "y2", y);
        out += " class=\"grid\"/>";
        if (a.labelled(k)) {
            out += "<text";
            appendattribute(out, "x", arealeft - 8);
            appendattribute(out, "y", y + 4);
            out += " text-anchor=\"end\">";
            appendpower(out, k);
            out += "</text>";
        }
        out += '\n';
    }
}

}  // namespace

std::string statusline(double number, numberset set, measure m) {
    return "Original number: " + numbertext(number) + ", " + set.label() + ", " +
           detail::measurelabel(detail::kindof(m)) + " error";
}

void writeplot(std::string &out, const row *rows, std::size_t count, double number, numberset set, measure m) {
    const detail::extendedmode mode;
    std::vector<point> points;
    std::vector<std::size_t> plotted;  // the row of each point
    double xlow = 0, xhigh = 0, ylow = 0, yhigh = 0;
    for (std::size_t i = 0; i < count; ++i) {
        point p;
        if (!pointof(rows[i], p)) continue;
        if (points.empty() || p.x < xlow) xlow = p.x;
        if (points.empty() || p.x > xhigh) xhigh = p.x;
        if (points.empty() || p.y < ylow) ylow = p.y;
        if (points.empty() || p.y > yhigh) yhigh = p.y;
        points.push_back(p);
        plotted.push_back(i);
    }
    const axis xaxis = axisof(xlow, xhigh), yaxis = axisof(ylow, yhigh);
    const std::string title = statusline(number, set, m);
    const char *unit = m == measure::logarithmic ? "|error| in cents" : "|error|";

    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    appendinteger(out, imagewidth);
    out += "\" height=\"";
    appendinteger(out, imageheight);
    out += "\" font-family=\"sans-serif\" font-size=\"12\">\n<title>";
    out += unit;
    out += " against the denominator. ";
    out += title;
    out += "</title>\n<style>.grid{stroke:#bbb;stroke-width:1}.rows{fill:none;stroke:#000;stroke-width:1}"
           ".point{fill:#000}</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n<text";
    appendattribute(out, "x", imagewidth / 2);
    out += " y=\"20\" text-anchor=\"middle\">";
    out += title;
    out += "</text>\n";
    appendxaxis(out, xaxis);
    appendyaxis(out, yaxis);
    out += "<text";
    appendattribute(out, "x", (arealeft + arearight) / 2);
    appendattribute(out, "y", imageheight - 12);
    out += " text-anchor=\"middle\">denominator</text>\n<text x=\"16\" y=\"0\" text-anchor=\"middle\" "
           "transform=\"translate(0 ";
    appendinteger(out, (areatop + areabottom) / 2);
    out += ") rotate(-90 16 0)\">";
    out += unit;
    out += "</text>\n";
    if (!points.empty()) {
        out += "<polyline class=\"rows\" points=\"";
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i > 0) out += ' ';
            appendcoordinate(out, xpixel(xaxis, points[i].x));
            out += ',';
            appendcoordinate(out, ypixel(yaxis, points[i].y));
        }
        out += "\"/>\n";
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const rowtexts t = texts(rows[plotted[i]]);
        out += "<circle class=\"point\"";
        appendattribute(out, "cx", xpixel(xaxis, points[i].x));
        appendattribute(out, "cy", ypixel(yaxis, points[i].y));
        appendattribute(out, "r", pointradius);
        out += "><title>" + t.fraction + ", error " + t.error + "</title></circle>\n";
    }
    out += "</svg>\n";
}

}  // namespace fractions
