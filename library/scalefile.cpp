// The one reading of a file the library does: a scale's, whole, with
// standard C, apart from the reading of its text so that a build with no
// files (a web page) leaves it out.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "library/scale.h"

namespace fractions {

namespace {

[[noreturn]] void refuse(const std::string &path, const std::string &reason) {
    throw std::invalid_argument(detail::scalemessage(path, 0, reason));
}

// What a path is that no file can be read from whole, in a message; nothing
// for a regular file, or one whose kind is not known before it is opened.
const char *notafile(const std::string &path) {
    namespace fs = std::filesystem;
    std::error_code error;
    switch (fs::status(path, error).type()) {
    case fs::file_type::directory: return "a directory";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    default: return nullptr;
    }
}

}  // namespace

scale scale::readfile(const std::string &path) {
    // A FIFO would hold the opening until a writer came.
    if (const char *kind = notafile(path)) refuse(path, std::string("cannot be read: ") + kind + ", not a regular file");
    std::FILE *in = std::fopen(path.c_str(), "rb");
    if (!in) refuse(path, std::string("cannot be opened: ") + std::strerror(errno));
    // No more of it than a scale may hold, and one byte to tell it is more.
    std::string text(detail::longestscalefile + 1, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), in));
    const int error = std::ferror(in) ? errno : 0;
    std::fclose(in);
    if (error != 0) refuse(path, std::string("cannot be read: ") + std::strerror(error));
    return of(detail::readscale(text), path);
}

}  // namespace fractions
