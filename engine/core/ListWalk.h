#pragma once

#include <cstddef>

namespace engine {

// The one way to walk a list whose entries call code that may change the list (hooks,
// listeners, routines). While any walk of the list runs, a removal only marks its entry: the
// walk skips marked entries, and the outermost walk sweeps them out once it ends. Entries added
// meanwhile join after the pass. Entries are read by index, so an addition that moves the
// storage does not break the walk; a visitor must not keep a reference to an entry across a call
// that may add to the list.
class ListWalk {
public:
    explicit ListWalk(int& walking) : _walking(walking) { ++_walking; }
    ~ListWalk() { --_walking; }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;

    // Visits the entries that were there when the walk began; then sweeps if it was the outermost.
    template <class List, class Visit, class Sweep>
    static void Run(List& list, int& walking, Visit&& visit, Sweep&& sweep) {
        {
            ListWalk walk(walking);
            const size_t count = list.size();
            for (size_t i = 0; i < count && i < list.size(); ++i) visit(list[i]);
        }
        if (walking == 0) sweep();
    }

private:
    int& _walking;
};

}  // namespace engine
