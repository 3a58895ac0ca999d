#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class Collider2D;

// Turns fixture contacts into collider contacts and hands them to behaviours. A pair of
// colliders touches while any of their fixtures touch (capsules, split polygons and chains have
// several). Box2D reports into it during the step; Deliver runs the hooks afterwards, on copies,
// so hooks may disable, destroy or create anything.
class ContactDispatcher {
public:
    // Colliders get a contact id while they are in the world; pairs are keyed by two ids.
    void Register(Collider2D& c);
    void Unregister(Collider2D& c);

    // A pair's fixtures started or stopped touching (inside the step, or when fixtures go).
    void OnTouchBegin(Collider2D& a, Collider2D& b, bool trigger);
    void OnTouchEnd(Collider2D& a, Collider2D& b);

    // Begins of the step just taken, then stays of every pair that touched before it.
    void Deliver(std::int64_t step);
    void BeginStep(std::int64_t step) { _step = step; }
    void Clear();

    int touchingPairCount() const { return static_cast<int>(_pairs.size()); }

private:
    struct Pair {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        std::uint64_t key = 0;
        int touching = 0;  // fixture contacts of the pair that touch
        bool trigger = false;
        std::int64_t beganStep = -1;
    };
    // A contact to send, with the fixtures generations it was seen with.
    struct Event {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        std::uint32_t generationA = 0, generationB = 0;
        bool trigger = false;
        bool begin = false;
    };
    struct Slot {
        std::uint64_t key = 0;  // 0: empty
        std::uint32_t pair = 0;
    };

    static std::uint64_t Key(const Collider2D& a, const Collider2D& b);
    void AddEvent(std::vector<Event>& list, Collider2D& a, Collider2D& b, bool trigger, bool begin);
    std::int64_t FindSlot(std::uint64_t key) const;
    void Insert(std::uint64_t key, std::uint32_t pair);
    void Erase(std::uint64_t key);
    void Grow();
    void Send(const Event& e);
    void SendSide(Collider2D& self, const Ref<Collider2D>& selfRef, const Ref<Collider2D>& other, bool trigger,
                  bool begin);
    static const std::vector<Ref<Behaviour>>& Receivers(Collider2D& self);

    std::int64_t _step = 0;
    std::vector<Collider2D*> _byId{nullptr};  // id 0 is never given out
    std::vector<std::uint32_t> _freeIds;
    std::vector<Pair> _pairs;   // dense; the order stays are sent in
    std::vector<Slot> _slots;   // open addressing over pair keys
    std::uint32_t _used = 0;
    std::vector<Event> _begins;  // filled during the step
    std::vector<Event> _events;  // what Deliver sends, in order
};

}  // namespace engine
