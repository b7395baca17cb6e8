#pragma once
// What the library refuses a call with: the message of the exception of the
// type given, or "accepted" where the call throws none.
#include <stdexcept>
#include <string>

template <typename Refusal = std::invalid_argument, typename Call>
std::string refusal(Call call) {
    try {
        call();
    } catch (const Refusal &e) {
        return e.what();
    }
    return "accepted";
}
