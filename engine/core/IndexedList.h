#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Lists whose members keep their own place in them (`index`, -1 when off the list), so joining
// and leaving take constant time. Leaving moves the last member into the gap: such a list keeps
// no order of its own, whoever reads it sorts. Both are false when nothing changed.
template <class T>
bool JoinIndexed(std::vector<T*>& list, T& member, std::int32_t T::*index) {
    if (member.*index >= 0) return false;
    member.*index = static_cast<std::int32_t>(list.size());
    list.push_back(&member);
    return true;
}

template <class T>
bool LeaveIndexed(std::vector<T*>& list, T& member, std::int32_t T::*index) {
    if (member.*index < 0) return false;
    const auto at = static_cast<size_t>(member.*index);
    T* last = list.back();
    list[at] = last;
    last->*index = static_cast<std::int32_t>(at);
    list.pop_back();
    member.*index = -1;
    return true;
}

}  // namespace engine
