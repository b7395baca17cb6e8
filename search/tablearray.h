#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>

#include "systempages.h"

namespace fractions::detail {

// A fixed number of items of a plain type, in memory of their own from the
// system (search/systempages.h): all bits zero at first, which is 0 and 0.0
// for the numbers the tables hold, so nothing is cleared twice; given back
// to the system when the array goes.
template <typename item>
class tablearray {
    static_assert(std::is_trivially_copyable_v<item> && std::is_trivially_destructible_v<item>);

public:
    tablearray() = default;
    explicit tablearray(std::size_t count)
        : items(count > 0 ? static_cast<item *>(takepages(count * sizeof(item))) : nullptr), count(count) {}
    tablearray(tablearray &&other) noexcept
        : items(std::exchange(other.items, nullptr)), count(std::exchange(other.count, 0)) {}
    tablearray &operator=(tablearray &&other) noexcept {
        std::swap(items, other.items);
        std::swap(count, other.count);
        return *this;
    }
    tablearray(const tablearray &) = delete;
    tablearray &operator=(const tablearray &) = delete;
    ~tablearray() {
        if (items) givepages(items, count * sizeof(item));
    }

    std::size_t size() const { return count; }
    item *data() { return items; }
    const item *data() const { return items; }
    item &operator[](std::size_t k) { return items[k]; }
    const item &operator[](std::size_t k) const { return items[k]; }
    item *begin() { return items; }
    item *end() { return items + count; }
    const item *begin() const { return items; }
    const item *end() const { return items + count; }
    const item &front() const { return items[0]; }
    const item &back() const { return items[count - 1]; }

private:
    item *items = nullptr;
    std::size_t count = 0;
};

}  // namespace fractions::detail
