/*
 * Picks the button that keys act on, moves that choice about and draws a ring around it.
 * HandleKeyDown brings the layout up to date and then clicks or moves; Current checks the
 * remembered button with CanTake and falls back on Pick. Focus changes go through Set, which also
 * keeps the history that Pick searches first. All of this reads the UI's node list, so the answers
 * are only as fresh as the last layout.
 */
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

constexpr size_t kHistory = 8;

bool IsKey(const InputEvent& e) { return e.kind == InputEventKind::KeyDown; }
bool IsPad(const InputEvent& e) { return e.kind == InputEventKind::ButtonDown; }

const UiNode* NodeOf(const UiSystem& ui, const Button& button) {
    for (const UiNode& node : ui.nodes())
        if (node.object == &button.gameObject()) return &node;
    return nullptr;
}

}  // namespace

bool UiFocus::CanTake(const Button& button) const {
    if (!button.isActiveAndEnabled() || !button.interactable()) return false;
    const UiNode* node = NodeOf(_ui, button);
    // Negated comparisons also reject NaN. A rect without area contains no point, so a pointer
    // could not hit it either.
    if (!node || !(node->pixelRect.width > 0.0f) || !(node->pixelRect.height > 0.0f)) return false;
    return _ui.Reachable(button.gameObject());
}

std::vector<Button*> UiFocus::Candidates() const {
    std::vector<Button*> out;
    for (const UiNode& node : _ui.nodes())
        if (auto* button = node.object->GetComponent<Button>(); button && CanTake(*button)) out.push_back(button);
    return out;
}

Button* UiFocus::Pick() const {
    // Buttons that cannot take the focus now are skipped but stay in the history, so one hidden
    // behind a dialog is found again once the dialog closes.
    for (const Ref<Button>& earlier : _history)
        if (Button* b = earlier.Get(); b && CanTake(*b)) return b;
    const std::vector<Button*> all = Candidates();
    for (Button* b : all)
        if (b->focusFirst) return b;
    return all.empty() ? nullptr : all.front();
}

void UiFocus::Set(Button* button) {
    if (_current.Get() == button) return;
    _current = button;
    if (!button) return;
    // Removes dead entries and the button's own older one, so no button takes two places: focusing
    // C with history A, B, C gives C, A, B.
    std::erase_if(_history, [button](const Ref<Button>& r) { return !r.Get() || r.Get() == button; });
    _history.insert(_history.begin(), Ref<Button>(button));
    if (_history.size() > kHistory) _history.resize(kHistory);
}

Button* UiFocus::Current() {
    Button* now = _current.Get();
    // Pick may find nothing, in which case the focus becomes null and callers must check for that.
    if (!now || !CanTake(*now)) Set(Pick());
    return _current.Get();
}

void UiFocus::Reset() {
    _current.Reset();
    _history.clear();
}

bool UiFocus::MoveFocus(Move move) {
    Button* from = Current();
    if (!from) return false;
    const std::vector<Button*> all = Candidates();
    if (move == Move::Next) {
        auto it = std::find(all.begin(), all.end(), from);
        if (all.size() < 2 || it == all.end()) return false;
        ++it;
        Set(it == all.end() ? all.front() : *it);
        return true;
    }
    // Pixels: y grows downwards.
    const Vector2 dir = move == Move::Up ? Vector2{0, -1} : move == Move::Down ? Vector2{0, 1}
                      : move == Move::Left ? Vector2{-1, 0} : Vector2{1, 0};
    // Current and Candidates both went through CanTake, which requires a node, so the NodeOf
    // results here and in the loop are not null as long as no layout runs in between.
    const UiRect fromRect = NodeOf(_ui, *from)->pixelRect;
    const Vector2 c = fromRect.center();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : all) {
        if (b == from) continue;
        const Vector2 p = NodeOf(_ui, *b)->pixelRect.center();
        const Vector2 v{p.x - c.x, p.y - c.y};
        const float along = v.x * dir.x + v.y * dir.y;
        if (along <= 1.0f) continue;  // not in that direction
        // The size of the cross product is the sideways distance. Moving right, a button at offset
        // (100, 0) scores 100 and one at (60, 40) scores 60 + 2 * 40 = 140, so the first wins.
        const float across = std::fabs(v.x * dir.y - v.y * dir.x);
        // Straight ahead beats a closer button far to the side.
        const float score = along + 2.0f * across;
        // Strictly less, so on a tie the button drawn earlier keeps the place.
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (!best) return false;
    Set(best);
    return true;
}

bool UiFocus::HandleKeyDown(const InputEvent& e) {
    const std::string& k = e.key;
    const bool press = (IsKey(e) && (k == "Return" || k == "Space" || k == "Keypad Enter")) || (IsPad(e) && k == "a");
    std::optional<Move> move;
    if ((IsKey(e) && k == "Up") || (IsPad(e) && k == "dpup")) move = Move::Up;
    else if ((IsKey(e) && k == "Down") || (IsPad(e) && k == "dpdown")) move = Move::Down;
    else if ((IsKey(e) && k == "Left") || (IsPad(e) && k == "dpleft")) move = Move::Left;
    else if ((IsKey(e) && k == "Right") || (IsPad(e) && k == "dpright")) move = Move::Right;
    else if (IsKey(e) && k == "Tab") move = Move::Next;
    if (!press && !move) return false;
    _ui.Layout();
    Button* now = Current();
    // With no button to focus, the key is reported as unused and the ring stays as it was.
    if (!now) return false;
    _visible = true;
    if (move) {
        // The result is ignored on purpose of the return below: an arrow with nowhere to go still
        // counts as used.
        MoveFocus(*move);
        return true;
    }
    now->Click();
    return true;
}

void UiFocus::Draw(UiDrawContext& ctx) {
    if (!_visible) return;
    Button* b = Current();
    const UiNode* node = b ? NodeOf(_ui, *b) : nullptr;
    if (!node) return;
    const UiRect r = node->pixelRect;
    const float unit = std::max(1.0f, node->pixelsPerUnit.y);
    // The lower limits in pixels keep the ring visible when the canvas is scaled far down.
    const float gap = 6.0f * unit, line = std::max(3.0f, 7.0f * unit), edge = std::max(1.0f, 2.0f * unit);
    const UiRect uv{0, 0, 1, 1};
    const auto frame = [&](float out, float thick, Color color) {
        const UiRect o{r.x - out, r.y - out, r.width + 2 * out, r.height + 2 * out};
        ctx.DrawQuad({}, {o.x, o.y, o.width, thick}, uv, color);
        ctx.DrawQuad({}, {o.x, o.yMax() - thick, o.width, thick}, uv, color);
        // The side bars leave out the height of the top and bottom bars, so the corners are not
        // covered twice.
        ctx.DrawQuad({}, {o.x, o.y + thick, thick, o.height - 2 * thick}, uv, color);
        ctx.DrawQuad({}, {o.xMax() - thick, o.y + thick, thick, o.height - 2 * thick}, uv, color);
    };
    // A dark edge round a bright ring: it shows on the sky and on the panels alike.
    frame(gap + line + edge, line + 2 * edge, Color{0.11f, 0.17f, 0.33f, 1.0f});
    // With unit 1 the dark frame covers 4 to 15 pixels outside the button and this one 6 to 13,
    // which leaves 2 dark pixels on either side.
    frame(gap + line, line, Color{1.0f, 0.84f, 0.2f, 1.0f});
}

}  // namespace engine
