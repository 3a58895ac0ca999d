#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

using ListenerId = std::uint32_t;

// A multicast callback that code subscribes to. Listeners run in subscription order.
// A listener added with an owner is skipped once that owner is destroyed.
template <class... Args>
class Action {
public:
    using Fn = std::function<void(Args...)>;

    ListenerId Add(Fn fn) { return Add(nullptr, std::move(fn)); }
    ListenerId Add(Object* owner, Fn fn) {
        _entries.push_back({++_nextId, Ref<Object>(owner), owner != nullptr, std::move(fn)});
        return _nextId;
    }
    void Remove(ListenerId id) {
        for (size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i].id == id) {
                _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    void Clear() { _entries.clear(); }
    bool Empty() const { return _entries.empty(); }
    size_t Count() const { return _entries.size(); }

    // Listeners added while invoking wait for the next invoke.
    void Invoke(Args... args) {
        const size_t count = _entries.size();
        for (size_t i = 0; i < count && i < _entries.size(); ++i) {
            Entry& e = _entries[i];
            if (e.owned && !e.owner) continue;
            Fn fn = e.fn;  // a listener may clear the list under us
            fn(args...);
        }
    }
    // Calls only the listener with this id (the subscribe-and-tell-at-once pattern).
    void InvokeOne(ListenerId id, Args... args) {
        for (Entry& e : _entries)
            if (e.id == id) {
                if (!(e.owned && !e.owner)) {
                    Fn fn = e.fn;
                    fn(args...);
                }
                return;
            }
    }

private:
    struct Entry {
        ListenerId id;
        Ref<Object> owner;
        bool owned;
        Fn fn;
    };
    std::vector<Entry> _entries;
    ListenerId _nextId = 0;
};

}  // namespace engine
