#pragma once
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>

// The formatted extraction the dialogue reads a number with, taken whole
// with blanks around it: none where it fails or leaves text.
inline std::optional<double> oldreading(const std::string &text) {
    std::istringstream in(text);
    double value = 0;
    in >> value;
    if (in.fail()) return std::nullopt;
    const std::size_t used = in.eof() ? text.size() : static_cast<std::size_t>(in.tellg());
    if (text.find_first_not_of(" \t\n\v\f\r", used) != std::string::npos) return std::nullopt;
    return value;
}
