// Small operations on the park's visitor and counter lists (vectors of handles): membership,
// position and removal of the first occurrence, so every list keeps its order when one leaves.
#pragma once
#include <algorithm>
#include <vector>

namespace park_lists {

template <class T>
[[nodiscard]] bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

/// Index of the first occurrence of `value`, or -1.
template <class T>
[[nodiscard]] int IndexOf(const std::vector<T>& list, const T& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

/// Removes the first occurrence of `value`; false when it was not there.
template <class T>
bool RemoveFirst(std::vector<T>& list, const T& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace park_lists
