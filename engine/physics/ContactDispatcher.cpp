/*
 * Counts touching fixture contacts for each unordered pair of colliders and turns the counts into
 * enter and stay hooks. OnTouchBegin and OnTouchEnd keep a dense array of pairs plus a hash table
 * from pair key to array index, and a pair's first touch also queues an event. Deliver sends the
 * queued begins, then the stays, through Send and SendSide. Keys are built from contact ids, so
 * both colliders must be registered before a touch is reported and stay so until it ends.
 */
#include "engine/physics/ContactDispatcher.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// The low half of a key is just the larger id, so masking it directly would crowd together the
// pairs that share that collider. Mixing lets the smaller id reach the low bits too.
std::uint64_t Hash(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

const char* HookName(bool trigger, bool begin) {
    if (trigger) return begin ? "OnTriggerEnter2D" : "OnTriggerStay2D";
    return begin ? "OnCollisionEnter2D" : "OnCollisionStay2D";
}

}  // namespace

// Argument order does not matter: ids 7 and 3 give (3 << 32) | 7 either way.
std::uint64_t ContactDispatcher::Key(const Collider2D& a, const Collider2D& b) {
    const std::uint64_t lo = a._contactId < b._contactId ? a._contactId : b._contactId;
    const std::uint64_t hi = a._contactId < b._contactId ? b._contactId : a._contactId;
    return (lo << 32) | hi;  // ids start at 1, so a key is never 0
}

// Linear probing from the key's home slot. The size is a power of two, so the mask wraps the
// index, and Insert keeps at least half the slots empty, so the search ends.
std::int64_t ContactDispatcher::FindSlot(std::uint64_t key) const {
    if (_slots.empty()) return -1;
    const size_t mask = _slots.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (_slots[i].key == key) return static_cast<std::int64_t>(i);
        if (_slots[i].key == 0) return -1;
    }
}

// Reinserting cannot grow the table again: at most half of the old slots were used, which is a
// quarter of the new ones. Insert counts the entries afresh, hence the reset of _used.
void ContactDispatcher::Grow() {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    _used = 0;
    for (const Slot& s : old)
        if (s.key != 0) Insert(s.key, s.pair);
}

// The key must not be in the table yet, as duplicates are not looked for. With 256 slots the 129th
// key triggers growth (129 * 2 > 256), which has to come before the mask is taken.
void ContactDispatcher::Insert(std::uint64_t key, std::uint32_t pair) {
    if ((static_cast<size_t>(_used) + 1) * 2 > _slots.size()) Grow();
    const size_t mask = _slots.size() - 1;
    size_t i = Hash(key) & mask;
    while (_slots[i].key != 0) i = (i + 1) & mask;
    _slots[i] = {key, pair};
    ++_used;
}

void ContactDispatcher::Erase(std::uint64_t key) {
    const std::int64_t found = FindSlot(key);
    if (found < 0) return;
    const size_t mask = _slots.size() - 1;
    size_t hole = static_cast<size_t>(found);
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    for (size_t j = (hole + 1) & mask; _slots[j].key != 0; j = (j + 1) & mask) {
        const size_t home = Hash(_slots[j].key) & mask;
        // An entry stays if its home lies after the hole, up to j, going round the end of the
        // table. With hole 5 and j 7, home 6 stays but home 4 moves into 5, or its probe would
        // stop at the gap.
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays) continue;
        _slots[hole] = _slots[j];
        hole = j;
    }
    _slots[hole] = Slot{};
    --_used;
}

void ContactDispatcher::Register(Collider2D& c) {
    if (!_freeIds.empty()) {
        c._contactId = _freeIds.back();
        _freeIds.pop_back();
        _byId[c._contactId] = &c;
    } else {
        c._contactId = static_cast<std::uint32_t>(_byId.size());
        _byId.push_back(&c);
    }
}

// Does nothing for a collider that is not registered. Its pairs are left alone, so its touches
// must be ended first, while the id still forms their keys; Deliver would otherwise follow their
// raw pointers.
void ContactDispatcher::Unregister(Collider2D& c) {
    if (c._contactId == 0 || c._contactId >= _byId.size() || _byId[c._contactId] != &c) return;
    _byId[c._contactId] = nullptr;
    _freeIds.push_back(c._contactId);
    c._contactId = 0;
}

// Stores the generations as they are now, so that Send can tell whether fixtures were replaced
// since.
void ContactDispatcher::AddEvent(std::vector<Event>& list, Collider2D& a, Collider2D& b, bool trigger, bool begin) {
    Event& e = list.emplace_back();
    e.a.Reset(&a);
    e.b.Reset(&b);
    e.generationA = a._generation;
    e.generationB = b._generation;
    e.trigger = trigger;
    e.begin = begin;
}

// Further fixture contacts of a known pair only raise its count. The lower id becomes the first
// side, which also hears the contact first.
void ContactDispatcher::OnTouchBegin(Collider2D& a, Collider2D& b, bool trigger) {
    const std::uint64_t key = Key(a, b);
    if (const std::int64_t slot = FindSlot(key); slot >= 0) {
        ++_pairs[_slots[static_cast<size_t>(slot)].pair].touching;
        return;
    }
    Collider2D& first = a._contactId < b._contactId ? a : b;
    Collider2D& second = a._contactId < b._contactId ? b : a;
    Pair pair;
    pair.a = &first;
    pair.b = &second;
    pair.key = key;
    pair.touching = 1;
    pair.trigger = trigger;
    pair.beganStep = _step;
    Insert(key, static_cast<std::uint32_t>(_pairs.size()));
    _pairs.push_back(pair);
    AddEvent(_begins, first, second, trigger, true);
}

// A begin already queued is left there, so a touch that starts and ends within one step still
// sends its enter.
void ContactDispatcher::OnTouchEnd(Collider2D& a, Collider2D& b) {
    const std::uint64_t key = Key(a, b);
    const std::int64_t slot = FindSlot(key);
    if (slot < 0) return;
    const std::uint32_t index = _slots[static_cast<size_t>(slot)].pair;
    if (--_pairs[index].touching > 0) return;
    Erase(key);
    const std::uint32_t last = static_cast<std::uint32_t>(_pairs.size() - 1);
    if (index != last) {
        _pairs[index] = _pairs[last];
        // The last pair moved into the gap, so its slot must point to the new index. It is looked
        // up again because Erase may have shifted slots.
        _slots[static_cast<size_t>(FindSlot(_pairs[index].key))].pair = index;
    }
    _pairs.pop_back();
}

// Zeroing the ids makes a later Unregister of these colliders a no-op.
void ContactDispatcher::Clear() {
    for (Collider2D* c : _byId)
        if (c) c->_contactId = 0;
    _byId.assign(1, nullptr);
    _freeIds.clear();
    _pairs.clear();
    _slots.clear();
    _used = 0;
    _begins.clear();
    _events.clear();
}

// The step must be the number given to BeginStep: at step 12 a pair begun in 12 gets only its
// enter, one begun in 11 gets a stay.
void ContactDispatcher::Deliver(std::int64_t step) {
    _events.clear();
    _events.swap(_begins);
    for (const Pair& p : _pairs)
        if (p.beganStep != step) AddEvent(_events, *p.a, *p.b, p.trigger, false);  // a begin stands for its stay
    // Hooks cannot add events (begins come only from a step), so indexing stays valid.
    for (size_t i = 0; i < _events.size(); ++i) Send(_events[i]);
    _events.clear();
}

void ContactDispatcher::Send(const Event& e) {
    // A contact is sent only while both colliders still hold the fixtures it was seen with;
    // once started, both sides get it even if the first side's hooks switch something off.
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    if (!a || !b || a->_generation != e.generationA || b->_generation != e.generationB || !a->isSimulated() ||
        !b->isSimulated())
        return;
    SendSide(*a, e.a, e.b, e.trigger, e.begin);
    if (Collider2D* second = e.b.Get(); second && e.a.Get()) SendSide(*second, e.b, e.a, e.trigger, e.begin);
}

const std::vector<Ref<Behaviour>>& ContactDispatcher::Receivers(Collider2D& self) {
    // Found again only when a component joins or leaves either object: finding them costs a
    // dynamic_cast per component, checking the stamp two comparisons.
    GameObject& go = self.gameObject();
    const Rigidbody2D* rb = self._attachedBody;
    // Null when the body is on the collider's own object, so that its behaviours are not listed
    // twice.
    GameObject* bodyObject = rb && &rb->gameObject() != &go ? &rb->gameObject() : nullptr;
    const Collider2D::ReceiverStamp stamp{go.componentsVersion(), bodyObject,
                                          bodyObject ? bodyObject->componentsVersion() : 0};
    if (stamp == self._receiverStamp) return self._receivers;

    self._receiverStamp = stamp;
    self._receivers.clear();
    auto add = [&](GameObject& owner) {
        for (const auto& c : owner.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) self._receivers.emplace_back(b);
    };
    add(go);
    if (bodyObject) add(*bodyObject);
    return self._receivers;
}

void ContactDispatcher::SendSide(Collider2D& self, const Ref<Collider2D>& selfRef, const Ref<Collider2D>& other,
                                 bool trigger, bool begin) {
    const std::vector<Ref<Behaviour>>& receivers = Receivers(self);
    for (size_t i = 0; i < receivers.size(); ++i) {
        // A hook may have destroyed either collider meanwhile: then nobody is handed it.
        Collider2D* o = other.Get();
        if (!o || !selfRef.Get()) break;
        Behaviour* b = receivers[i].Get();
        if (!b || b->IsDestroyed()) continue;
        // Exceptions are caught per receiver, so one failing hook does not keep the contact from
        // the others.
        try {
            if (trigger) {
                if (begin) b->OnTriggerEnter2D(*o);
                else b->OnTriggerStay2D(*o);
            } else {
                if (begin) b->OnCollisionEnter2D(*o);
                else b->OnCollisionStay2D(*o);
            }
        } catch (const std::exception& ex) {
            Log::Error(std::string(HookName(trigger, begin)) + " of " + b->DebugName() + " threw: " + ex.what());
        } catch (...) {
            Log::Error(std::string(HookName(trigger, begin)) + " of " + b->DebugName() + " threw");
        }
    }
}

}  // namespace engine
