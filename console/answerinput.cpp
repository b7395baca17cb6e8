#include <streambuf>

#include "console.h"

namespace {

// Standard input as a stream buffer, filled by the platform's read.
struct answerbuffer : std::streambuf {
    char bytes[256];

    int_type underflow() override {
        const std::size_t n = platform::readstandardinput(bytes, sizeof bytes);
        if (n == 0) return traits_type::eof();
        setg(bytes, bytes, bytes + n);
        return traits_type::to_int_type(bytes[0]);
    }
};

answerbuffer answerbytes;
std::istream answers(&answerbytes);

}  // namespace

std::istream &answerinput() { return answers; }
