#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/ContactRules.h"
#include "game/player/PlayerProperty.h"
#include "game/traps/TrapDieAll.h"
#include "game/traps/TrapManager.h"
#include "tools/autoplay/GameEyes.h"

namespace tools {
namespace {

using engine::Vector2;

constexpr float kLookAhead = 8.0f;
constexpr float kLookUp = 8.0f;
constexpr float kLookDown = 12.0f;
// Where a ceiling of traps is looked for: over the body and this far ahead of it.
constexpr float kCeilingSteps[] = {0.0f, 1.5f, 3.0f, 4.5f, 6.0f, 7.5f, 9.0f};

int LayerBit(const char* layer) {
    if (!engine::Runtime::HasCurrent()) return 0;
    const int index = engine::Runtime::Current().project().NameToLayer(layer);
    return index < 0 ? 0 : 1 << index;
}

bool IsTrap(engine::Collider2D& collider) {
    for (const engine::GameObject* o : {&collider.gameObject(), &game::BodyObjectOf(collider)})
        if (o->GetComponent<game::TrapManager>() || o->GetComponent<game::TrapDieAll>()) return true;
    return false;
}

}  // namespace

void GameEyes::LookAtTraps(BotView& view) const {
    const game::PlayerProperty* player = game::PlayerProperty::Instance;
    const Vector2 size = view.bodySize;
    // Traps stand on the default layer; kill zones lie on the floor's.
    const int mask = LayerBit("Default") | LayerBit("Floor");
    const Vector2 p = view.position;
    // The lines, cast together: three ahead across the body, one up from the head, one down from
    // the feet, and the ceiling's, from the body up, or from the middle of the view when the body
    // is higher: a trap met high up at the body's own height is overhead too, to be passed under.
    constexpr size_t kAhead = 3, kAbove = kAhead, kBelow = kAbove + 1, kCeiling = kBelow + 1;
    constexpr size_t kLines = kCeiling + std::size(kCeilingSteps);
    std::array<engine::Physics2D::Line, kLines> lines;
    size_t n = 0;
    for (const float k : {-0.45f, 0.0f, 0.45f}) {
        const Vector2 from{p.x + size.x * 0.5f + 0.02f, p.y + size.y * k};
        lines[n++] = {from, from + Vector2{kLookAhead, 0.0f}};
    }
    const Vector2 head{p.x, p.y + size.y * 0.5f + 0.02f};
    lines[n++] = {head, head + Vector2{0.0f, kLookUp}};
    const Vector2 foot{p.x, p.y - size.y * 0.5f - 0.02f};
    lines[n++] = {foot, foot + Vector2{0.0f, -kLookDown}};
    const float base = view.hasView ? std::min(p.y, view.viewCentre.y) : p.y;
    for (const float dx : kCeilingSteps) {
        const Vector2 from{p.x + dx, base};
        lines[n++] = {from, from + Vector2{0.0f, kLookUp}};
    }
    std::array<std::optional<engine::RaycastHit2D>, kLines> hits;
    if (mask != 0) engine::Physics2D::Linecasts(lines, hits, mask);
    // Distance along a line to the first thing it meets when that is a trap, else nothing.
    const auto trapAt = [&](size_t i) {
        const auto& hit = hits[i];
        return hit && hit->collider && IsTrap(*hit->collider) ? hit->distance : BotView::kNothing;
    };
    for (size_t i = 0; i < kAhead; ++i) view.trapAhead = std::min(view.trapAhead, trapAt(i));
    view.trapAbove = trapAt(kAbove);
    view.trapBelow = trapAt(kBelow);
    for (size_t i = kCeiling; i < kLines; ++i) {
        const float d = trapAt(i);
        // A line starting inside a trap meets it at once: that one is ahead, not overhead.
        if (d > 0.0f && d < BotView::kNothing) view.trapCeiling = std::min(view.trapCeiling, lines[i].start.y + d);
    }
    if (const engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
        const float scale = player && player->body() ? player->body()->gravityScale() : 1.0f;
        view.fallAcceleration = std::max(0.0f, -world->gravity().y * scale);
    }
    // A kill zone at the bottom of a gap is no ground to land on.
    if (view.trapBelow <= view.groundBelow) view.groundBelow = BotView::kNothing;
}

}  // namespace tools
