#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ListWalk.h"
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
        _entries.push_back({++_nextId, Ref<Object>(owner), owner != nullptr, false, std::move(fn)});
        return _nextId;
    }
    void Remove(ListenerId id) {
        for (size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i].id == id && !_entries[i].removed) {
                Drop(i);
                return;
            }
    }
    void Clear() {
        for (size_t i = _entries.size(); i-- > 0;) Drop(i);
    }
    bool Empty() const { return Count() == 0; }
    size_t Count() const {
        size_t n = 0;
        for (const Entry& e : _entries) n += e.removed ? 0 : 1;
        return n;
    }

    // Listeners added while invoking wait for the next invoke; one removed meanwhile is not called.
    void Invoke(Args... args) {
        ListWalk::Run(
            _entries, _walking,
            [&](Entry& e) {
                if (e.removed || (e.owned && !e.owner)) return;
                Fn fn = e.fn;  // the call may add listeners and move the list
                fn(args...);
            },
            [this] { Sweep(); });
    }
    // Calls only the listener with this id (the subscribe-and-tell-at-once pattern).
    void InvokeOne(ListenerId id, Args... args) {
        for (Entry& e : _entries)
            if (e.id == id && !e.removed) {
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
        bool removed;
        Fn fn;
    };
    void Drop(size_t i) {
        if (_walking > 0) {
            _entries[i].removed = true;
            _swept = false;
        } else {
            _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    void Sweep() {
        if (_swept) return;
        std::erase_if(_entries, [](const Entry& e) { return e.removed; });
        _swept = true;
    }

    std::vector<Entry> _entries;
    ListenerId _nextId = 0;
    int _walking = 0;
    bool _swept = true;
};

}  // namespace engine
