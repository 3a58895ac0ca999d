/*
 * Checks which contact hooks reach which objects, and on which step, as colliders touch, change
 * layer, leave, return or are destroyed. Scenes hold an overlapping pair from the start, so no
 * approach has to be simulated: the first step sends an enter to both sides and each later step
 * sends a stay. ContactLog components record these calls, and their onContact callback lets a test
 * act from inside a hook. Expected counts therefore follow from the number of steps, and
 * world.touchingPairCount() shows the pairs the physics world still holds. Layer rules are set on
 * the project before the scene is loaded.
 */
#include <ostream>
#include <stdexcept>
#include <string>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"

using engine::Json;
using test::ContactLog;

namespace {

class PhysicsContacts : public test::PhysicsTest {};

// A: a weightless dynamic box on layer Player; B: a static box on layer Thing that overlaps A's
// bottom by 2 cm. Both log their contacts.
Json OverlapScene(bool aTrigger, bool bTrigger, const char* aLayer = "Player") {
    Json scene = Json::parse(R"({"objects": [
        {"name": "A", "layer": "Player", "components": [
            {"type": "Rigidbody2D", "gravityScale": 0},
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "ContactLog"}]},
        {"name": "B", "layer": "Thing", "position": [0, -0.98], "components": [
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "ContactLog"}]}
    ]})");
    // The fields below are reached by index, so the order of objects and components in the text
    // above matters: A's collider is its second component, B's is its first.
    scene["objects"][0]["layer"] = aLayer;
    scene["objects"][0]["components"][1]["isTrigger"] = aTrigger;
    scene["objects"][1]["components"][0]["isTrigger"] = bTrigger;
    return scene;
}

// One trigger in the pair makes the whole contact a trigger contact, so callers pass whether
// either side is one.
const char* EnterHook(bool trigger) { return trigger ? "TriggerEnter" : "CollisionEnter"; }
const char* StayHook(bool trigger) { return trigger ? "TriggerStay" : "CollisionStay"; }

struct PairCase {
    const char* name;
    bool aTrigger;
    bool bTrigger;
    bool allowed;  // by the layer collision matrix
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
};

class ContactPairs : public test::PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ContactPairs, BeginOnceThenStayOnEveryLaterStep) {
    const PairCase& c = GetParam();
    // Set before the load so that the very first step already obeys the matrix.
    rt->project().SetLayersCollide(test::kPlayer, test::kThing, c.allowed);
    Load(OverlapScene(c.aTrigger, c.bTrigger));
    auto* a = Get<ContactLog>("A");
    auto* b = Get<ContactLog>("B");
    const bool trigger = c.aTrigger || c.bTrigger;

    // The begin is checked after a single step, because after more steps a stay sent too early
    // could no longer be told from the regular ones.
    Steps(1);
    const int begins = c.allowed ? 1 : 0;
    for (ContactLog* log : {a, b}) {
        EXPECT_EQ(log->Count(EnterHook(trigger)), begins);
        EXPECT_EQ(log->Count(StayHook(trigger)), 0) << "the step of the begin sends no stay";
        // The two kinds exclude each other: a trigger pair must send no collision hook, and a
        // solid pair no trigger hook.
        EXPECT_EQ(log->Count(EnterHook(!trigger)) + log->Count(StayHook(!trigger)), 0) << "wrong kind of contact";
    }
    // Steps 2 to 5 each add one stay, so an allowed pair ends with one enter and four stays, the
    // last of them logged at step 5.
    Steps(4);
    for (ContactLog* log : {a, b}) {
        EXPECT_EQ(log->Count(EnterHook(trigger)), begins);
        EXPECT_EQ(log->Count(StayHook(trigger)), c.allowed ? 4 : 0);
    }
    if (c.allowed) {
        EXPECT_EQ(a->entries.front().other, "B");
        EXPECT_EQ(b->entries.front().other, "A");
        EXPECT_EQ(a->entries.front().step, 1);
        EXPECT_EQ(a->entries.back().step, 5);
    }
    // Only a solid, allowed pair pushes A out of B.
    const float y = Find("A")->transform().position().y;
    // A has no gravity and no starting velocity, so unless the solver separates the 2 cm overlap
    // it stays at exactly 0.
    if (c.allowed && !trigger) EXPECT_GT(y, 0.005f);
    else EXPECT_FLOAT_EQ(y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactPairs,
                         ::testing::Values(PairCase{"TriggerSolidAllowed", true, false, true},
                                           PairCase{"TriggerSolidForbidden", true, false, false},
                                           PairCase{"SolidTriggerAllowed", false, true, true},
                                           PairCase{"SolidSolidAllowed", false, false, true},
                                           PairCase{"SolidSolidForbidden", false, false, false},
                                           PairCase{"TriggerTriggerAllowed", true, true, true},
                                           PairCase{"TriggerTriggerForbidden", true, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct LayerChangeCase {
    const char* name;
    bool trigger;
    const char* startLayer;
    int newLayer;
    // Also tells the state before the change, since every case switches from touching to not
    // touching or the reverse.
    bool touchingAfter;
    friend void PrintTo(const LayerChangeCase& c, std::ostream* os) { *os << c.name; }
};

class LayerChange : public test::PhysicsTest, public ::testing::WithParamInterface<LayerChangeCase> {};

// Ground and Thing never collide; Player and Thing do.
TEST_P(LayerChange, TakesEffectOnTheNextStep) {
    const LayerChangeCase& c = GetParam();
    // Blocks this one pair of layers; moving A between Ground and Player is then enough to turn
    // the contact off or on.
    rt->project().SetLayersCollide(test::kGround, test::kThing, false);
    Load(OverlapScene(c.trigger, false, c.startLayer));
    auto* b = Get<ContactLog>("B");
    Steps(3);
    // A pair that touches from the start has logged one enter and two stays, which makes 3.
    const int before = static_cast<int>(b->entries.size());
    EXPECT_EQ(before, c.touchingAfter ? 0 : 3);

    Find("A")->SetLayer(c.newLayer);
    // Clearing here leaves just the entries caused by the new layer. A has not moved apart from B,
    // so a pair that becomes allowed must begin without any new approach.
    b->Clear();
    Steps(1);
    if (c.touchingAfter) {
        ASSERT_EQ(b->entries.size(), 1u);
        EXPECT_EQ(b->entries[0].hook, EnterHook(c.trigger));
    } else {
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(b->entries.empty()) << b->entries.front().hook;
    }
    Steps(2);
    EXPECT_EQ(b->Count(StayHook(c.trigger)), c.touchingAfter ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, LayerChange,
                         ::testing::Values(LayerChangeCase{"TriggerStops", true, "Player", test::kGround, false},
                                           LayerChangeCase{"TriggerStarts", true, "Ground", test::kPlayer, true},
                                           LayerChangeCase{"SolidStops", false, "Player", test::kGround, false},
                                           LayerChangeCase{"SolidStarts", false, "Ground", test::kPlayer, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct LeaveCase {
    const char* name;
    // Plain function pointers are enough, because the lambdas in the table capture nothing.
    void (*leave)(engine::GameObject& a);
    void (*comeBack)(engine::GameObject& a);
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class LeaveAndReturn : public test::PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveAndReturn, NoStaysWhileAwayAndANewBeginAfter) {
    Load(OverlapScene(true, false));
    engine::GameObject* a = Find("A");
    auto* b = Get<ContactLog>("B");
    Steps(3);
    EXPECT_EQ(b->Count("TriggerEnter"), 1);
    EXPECT_EQ(b->Count("TriggerStay"), 2);

    GetParam().leave(*a);
    // No step has run since A left, so the pair must be dropped by the call itself and not by the
    // next simulation step.
    EXPECT_EQ(world.touchingPairCount(), 0) << "the contact ends at once";
    b->Clear();
    Steps(3);
    EXPECT_TRUE(b->entries.empty());

    GetParam().comeBack(*a);
    // The return counts as a new contact: the first step sends an enter and the second a stay. If
    // the old pair had been remembered, two stays would come instead.
    Steps(2);
    EXPECT_EQ(b->Count("TriggerEnter"), 1);
    EXPECT_EQ(b->Count("TriggerStay"), 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, LeaveAndReturn,
    ::testing::Values(
        LeaveCase{"DisableCollider", [](engine::GameObject& a) { a.GetComponent<engine::BoxCollider2D>()->SetEnabled(false); },
                  [](engine::GameObject& a) { a.GetComponent<engine::BoxCollider2D>()->SetEnabled(true); }},
        LeaveCase{"DeactivateObject", [](engine::GameObject& a) { a.SetActive(false); },
                  [](engine::GameObject& a) { a.SetActive(true); }},
        LeaveCase{"DisableRigidbody", [](engine::GameObject& a) { a.GetComponent<engine::Rigidbody2D>()->SetEnabled(false); },
                  [](engine::GameObject& a) { a.GetComponent<engine::Rigidbody2D>()->SetEnabled(true); }}),
    [](const auto& p) { return std::string(p.param.name); });

struct HookActionCase {
    const char* name;
    void (*act)(engine::GameObject& self);
    // This is 0 or 1 depending on whether A's collider still exists when B's turn comes in the
    // same step.
    int otherSideBegins;  // what B receives of the contact A's hook acted on
    friend void PrintTo(const HookActionCase& c, std::ostream* os) { *os << c.name; }
};

class ActFromOwnHook : public test::PhysicsTest, public ::testing::WithParamInterface<HookActionCase> {};

// A is registered first, so its side of each contact is sent first.
TEST_P(ActFromOwnHook, IsSafeAndEndsTheContact) {
    Load(OverlapScene(true, false));
    auto* a = Get<ContactLog>("A");
    auto* b = Get<ContactLog>("B");
    // The Ref can be tested after A is destroyed, which the raw pointer a cannot; a is not used
    // once the steps begin.
    engine::Ref<engine::GameObject> aObject(Find("A"));
    auto act = GetParam().act;
    int aEnters = 0;  // A itself may be gone after the frame
    // The counter lives in the test and is captured by reference, so the count survives the log
    // that owns this callback.
    a->onContact = [act, &aEnters](ContactLog& self, const std::string& hook, engine::Collider2D& other) {
        EXPECT_EQ(other.gameObject().name(), "B");
        if (hook != "TriggerEnter") return;
        ++aEnters;
        // This may destroy self, so nothing after it touches self or its object.
        act(self.gameObject());
    };
    Steps(1);
    EXPECT_EQ(aEnters, 1);
    EXPECT_EQ(b->Count("TriggerEnter"), GetParam().otherSideBegins);
    Steps(3);
    EXPECT_EQ(b->Count("TriggerStay"), 0);
    EXPECT_EQ(world.touchingPairCount(), 0);
    // Holds in all three cases: the reference is empty after a destroy, and the object is inactive
    // after a deactivation.
    EXPECT_FALSE(aObject && aObject->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Physics, ActFromOwnHook,
    ::testing::Values(
        // Gone at once: B is not handed a collider that no longer exists.
        HookActionCase{"DestroyImmediate", [](engine::GameObject& self) { engine::Object::DestroyImmediate(&self); }, 0},
        HookActionCase{"Destroy", [](engine::GameObject& self) { engine::Object::Destroy(&self); }, 1},
        HookActionCase{"Deactivate", [](engine::GameObject& self) { self.SetActive(false); }, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// The contacts run in a fixed order: enter B on step 1, stay B on step 2, where B is replaced,
// enter C on step 3 and stay C on step 4. Each count below is therefore 1.
TEST_F(PhysicsContacts, HooksMayCreateAndDestroyOtherObjects) {
    Load(OverlapScene(true, false));
    auto* a = Get<ContactLog>("A");
    int spawned = 0;
    a->onContact = [&](ContactLog&, const std::string& hook, engine::Collider2D& other) {
        // The counter lets the swap happen once. Without it the stay from C on step 4 would
        // destroy C in turn.
        if (hook != "TriggerStay" || spawned > 0) return;
        ++spawned;
        // From here on other refers to a destroyed collider and must not be used.
        engine::Object::DestroyImmediate(&other.gameObject());  // B goes...
        engine::GameObject* c = engine::GameObject::Create("C");  // ...and C takes its place
        // C takes B's old position and so overlaps A by the same 2 cm. Its collider is solid, yet
        // the contact is still a trigger one because A is a trigger.
        c->transform().SetPosition({0.0f, -0.98f, 0.0f});
        c->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(false);
        c->AddComponent<ContactLog>();
    };
    Steps(4);
    EXPECT_EQ(a->Count("TriggerEnter", "B"), 1);
    EXPECT_EQ(a->Count("TriggerStay", "B"), 1);
    EXPECT_EQ(a->Count("TriggerEnter", "C"), 1);
    EXPECT_EQ(a->Count("TriggerStay", "C"), 1);
    EXPECT_EQ(Get<ContactLog>("C")->Count("TriggerEnter", "A"), 1);
}

struct RecipientCase {
    const char* name;
    const char* scene;
    // Entries are paths from the scene root, while the logs record the bare object name, so
    // "Body/Arm/Hand" appears as "Hand" on the other side.
    std::vector<const char*> receivers;  // objects whose log gets the contact, once per step
    std::vector<const char*> silent;
    friend void PrintTo(const RecipientCase& c, std::ostream* os) { *os << c.name; }
};

class Recipients : public test::PhysicsTest, public ::testing::WithParamInterface<RecipientCase> {};

// A contact goes to the object with the collider and to the object with its rigidbody. Objects
// between the two, such as Arm, hear nothing, and when both are the same object it hears the
// contact once, not twice.
TEST_P(Recipients, ColliderObjectAndRigidbodyObjectEachOnce) {
    Load(GetParam().scene);
    // Three steps give one enter and two stays for each receiver.
    Steps(3);
    for (const char* name : GetParam().receivers) {
        auto* log = Get<ContactLog>(name);
        ASSERT_NE(log, nullptr) << name;
        EXPECT_EQ(log->Count("TriggerEnter", "Zone"), 1) << name;
        EXPECT_EQ(log->Count("TriggerStay", "Zone"), 2) << name;
    }
    for (const char* name : GetParam().silent) EXPECT_TRUE(Get<ContactLog>(name)->entries.empty()) << name;
    auto* zone = Get<ContactLog>("Zone");
    EXPECT_EQ(zone->Count("TriggerEnter"), 1);
    EXPECT_EQ(zone->entries.front().other, "Hand") << "the other side names the collider's object";
}

// The Zone is the trigger in both scenes and Hand is solid, so each contact arrives through the
// trigger hooks.
INSTANTIATE_TEST_SUITE_P(Physics, Recipients,
    ::testing::Values(
        RecipientCase{"RigidbodyOnParent", R"({"objects": [
            {"name": "Body", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "ContactLog"}],
             "children": [{"name": "Arm", "components": [{"type": "ContactLog"}], "children": [
                 {"name": "Hand", "position": [2, 0], "components": [{"type": "CircleCollider2D", "radius": 0.3},
                                                                     {"type": "ContactLog"}]}]}]},
            {"name": "Zone", "position": [2, 0], "components": [
                {"type": "BoxCollider2D", "isTrigger": true}, {"type": "ContactLog"}]}]})",
                      {"Body", "Body/Arm/Hand"},
                      {"Body/Arm"}},
        RecipientCase{"RigidbodyOnSameObject", R"({"objects": [
            {"name": "Hand", "position": [2, 0], "components": [
                {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.3},
                {"type": "ContactLog"}]},
            {"name": "Zone", "position": [2, 0], "components": [
                {"type": "BoxCollider2D", "isTrigger": true}, {"type": "ContactLog"}]}]})",
                      {"Hand"},
                      {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsContacts, AHookThatThrowsIsLoggedAndTheOtherSideStillHearsIt) {
    Load(OverlapScene(true, false));
    // Throws on every hook, so the enter on step 1 and the stay on step 2 both fail on A's side. B
    // must still get both, which shows that the exception stops neither the delivery nor the next
    // step.
    Get<ContactLog>("A")->onContact = [](ContactLog&, const std::string&, engine::Collider2D&) {
        throw std::runtime_error("boom");
    };
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    Steps(2);
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(log.Contains("OnTriggerEnter2D of ContactLog on 'A' threw: boom", engine::LogLevel::Error));
    EXPECT_EQ(Get<ContactLog>("B")->Count("TriggerEnter"), 1);
    EXPECT_EQ(Get<ContactLog>("B")->Count("TriggerStay"), 1);
}

// The pair touches all the time, so each change has to be noticed during a running contact. Over
// five steps B gets one enter and four stays, while A's logs count just the steps on which they
// were present.
TEST_F(PhysicsContacts, BehavioursAddedRemovedOrSwappedAtRunTimeAreHeardFromTheNextContact) {
    Load(OverlapScene(true, false));
    engine::GameObject* a = Find("A");
    Steps(2);
    // Added after the enter was sent, this log gets no enter of its own and starts with the stay
    // of step 3.
    auto* late = a->AddComponent<ContactLog>();
    Steps(1);
    EXPECT_EQ(late->Count("TriggerStay"), 1);

    // Same number of components before and after: the swap must still be noticed.
    engine::Object::DestroyImmediate(a->GetComponent<ContactLog>());
    // GetComponent returned the first log, so late is still attached. A list of receivers
    // refreshed only when the component count changes would miss this log and keep the destroyed
    // one.
    auto* swapped = a->AddComponent<ContactLog>();
    Steps(1);
    EXPECT_EQ(late->Count("TriggerStay"), 2);
    EXPECT_EQ(swapped->Count("TriggerStay"), 1);

    engine::Object::DestroyImmediate(late);
    Steps(1);
    EXPECT_EQ(swapped->Count("TriggerStay"), 2);
    EXPECT_EQ(Get<ContactLog>("B")->Count("TriggerStay"), 4);
}

// Steps 1 and 2 run with no listener at all. The first log then hears step 3 and its replacement
// step 4, one stay each.
TEST_F(PhysicsContacts, ABehaviourAddedOnTheBodysObjectIsHeardFromTheNextContact) {
    // The collider sits on a child: its receivers come from two objects, and either may change.
    Load(R"({"objects": [
        {"name": "Body", "components": [{"type": "Rigidbody2D", "gravityScale": 0}],
         "children": [{"name": "Hand", "components": [{"type": "CircleCollider2D", "radius": 0.3}]}]},
        {"name": "Zone", "components": [{"type": "BoxCollider2D", "isTrigger": true}]}]})");
    Steps(2);
    auto* late = Find("Body")->AddComponent<ContactLog>();
    Steps(1);
    EXPECT_EQ(late->Count("TriggerStay", "Zone"), 1);
    // Destroying one log and adding another leaves Body with the same number of components, and
    // nothing on Hand changes, so Body itself has to be watched for the swap.
    engine::Object::DestroyImmediate(late);
    auto* swapped = Find("Body")->AddComponent<ContactLog>();
    Steps(1);
    EXPECT_EQ(swapped->Count("TriggerStay", "Zone"), 1);
}

TEST_F(PhysicsContacts, DisabledBehavioursStillHearContacts) {
    // As in Unity: a behaviour can switch itself on in response to a contact.
    Load(OverlapScene(true, false));
    auto* a = Get<ContactLog>("A");
    // Disabling the log before the first step means that both the enter and the stay reach it
    // while it is disabled.
    a->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(a->Count("TriggerEnter"), 1);
    EXPECT_EQ(a->Count("TriggerStay"), 1);
}

struct ShapeCase {
    const char* name;
    Json collider;  // on A, which sits across B's top edge
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class ManyShapeColliders : public test::PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// A collider built from several shapes can touch B with more than one of them at a time. These
// touches must be merged into one pair, or the hooks would be sent once per shape.
TEST_P(ManyShapeColliders, GiveOneContactPerColliderPair) {
    Json scene = Json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "ContactLog"}]},
        {"name": "B", "position": [0, -1], "components": [{"type": "BoxCollider2D", "size": [4, 1.2], "isTrigger": true}]}
    ]})");
    // B's top edge is at -1 + 0.6 = -0.4, and every outline in the table has parts below that
    // height and parts above it.
    scene["objects"][0]["components"].push_back(GetParam().collider);
    Load(scene);
    Steps(3);
    auto* a = Get<ContactLog>("A");
    EXPECT_EQ(a->Count("TriggerEnter"), 1);
    EXPECT_EQ(a->Count("TriggerStay"), 2);
    EXPECT_EQ(world.touchingPairCount(), 1);
}

// The edge chain starts and ends at y = -0.5 and peaks at -0.3, so both of its segments cross B's
// top at -0.4 and would give two contacts if each segment counted.
INSTANTIATE_TEST_SUITE_P(Physics, ManyShapeColliders,
    ::testing::Values(
        ShapeCase{"CapsuleOfThreeShapes", Json::parse(R"({"type": "CapsuleCollider2D", "size": [3, 1], "direction": "Horizontal"})")},
        ShapeCase{"ConcavePolygon", Json::parse(R"({"type": "PolygonCollider2D",
                  "points": [[-1.5, -1], [1.5, -1], [1.5, 1], [1, 1], [1, -0.5], [-1, -0.5], [-1, 1], [-1.5, 1]]})")},
        ShapeCase{"EdgeChainBothWays", Json::parse(R"({"type": "EdgeCollider2D", "points": [[-1.5, -0.5], [0, -0.3], [1.5, -0.5]]})")}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
