// Linux: anonymous mappings, whose pages the system zeroes on first touch and
// takes back on munmap. A first touch of a small page costs about as much as
// clearing a dozen, so a block of an eighth of a huge page or more starts on
// a huge page, its last part is rounded up to a whole one when at least that
// large, and the system is asked for huge pages over it (transparent huge
// pages, where enabled for such requests); elsewhere it stays in small pages.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "systempages.h"

namespace fractions::detail {

namespace {

// The huge page of x86-64 and of ARM64 with 4 KiB pages; elsewhere the
// alignment is merely unused.
constexpr std::size_t hugepage = std::size_t{1} << 21;

constexpr std::size_t hugethreshold = hugepage / 8;

bool inhugepages(std::size_t bytes) { return bytes >= hugethreshold; }

std::size_t roundedup(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// The length mapped for a block: whole pages.
std::size_t mappedlength(std::size_t bytes) {
    const std::size_t length = roundedup(bytes, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    if (!inhugepages(length)) return length;
    const std::size_t whole = length / hugepage * hugepage;
    return length - whole >= hugethreshold ? whole + hugepage : length;
}

void *mapped(std::size_t length) {
    void *p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

}  // namespace

void *takepages(std::size_t bytes) {
    const std::size_t length = mappedlength(bytes == 0 ? 1 : bytes);
    if (!inhugepages(length)) return mapped(length);
    // A huge page more than needed, then the parts before the first huge page
    // boundary and after the block given back.
    auto *raw = static_cast<char *>(mapped(length + hugepage));
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    const std::size_t before = (hugepage - address % hugepage) % hugepage;
    char *block = raw + before;
    if (before > 0) munmap(raw, before);
    munmap(block + length, hugepage - before);
    // Advice only: without huge pages the block is used in small ones.
    madvise(block, length, MADV_HUGEPAGE);
    return block;
}

void givepages(void *pages, std::size_t bytes) noexcept {
    munmap(pages, mappedlength(bytes == 0 ? 1 : bytes));
}

}  // namespace fractions::detail
