#include "console.h"

answerbuffer::int_type answerbuffer::underflow() {
    const std::size_t n = platform::readstandardinput(bytes, sizeof bytes);
    if (n == 0) return traits_type::eof();
    setg(bytes, bytes, bytes + n);
    return traits_type::to_int_type(bytes[0]);
}
