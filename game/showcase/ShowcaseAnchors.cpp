/*
 * Picks between two stored anchor pairs by the shape of the output and sets them on the object's
 * RectTransform. Update does this every frame, so a resize or rotation needs no event.
 */
#include "game/showcase/ShowcaseAnchors.h"

#include "engine/ui/RectTransform.h"
#include "game/showcase/ShowcaseGrid.h"

namespace game {

bool ShowcaseAnchors::OutputIsPortrait() {
    const engine::Vector2 output = ShowcaseGrid::OutputSize();
    // A square output counts as landscape because the comparison is strict.
    return output.y > output.x;
}

void ShowcaseAnchors::Update() { Apply(OutputIsPortrait()); }

void ShowcaseAnchors::Apply(bool portrait) {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    // Both corners come from the same orientation; mixing them could turn the rect inside out.
    rect->SetAnchors(portrait ? _portraitMin : _landscapeMin, portrait ? _portraitMax : _landscapeMax);
}

ENGINE_REGISTER(ShowcaseAnchors) {
    t.Field("_landscapeMin", &ShowcaseAnchors::_landscapeMin)
        .Field("_landscapeMax", &ShowcaseAnchors::_landscapeMax)
        .Field("_portraitMin", &ShowcaseAnchors::_portraitMin)
        .Field("_portraitMax", &ShowcaseAnchors::_portraitMax);
}

}  // namespace game
