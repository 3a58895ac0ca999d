/*
 * Keeps a click count and redraws a label and a swatch from it. Both the counting and the reset go
 * through Show, which derives everything from the count, so the two displays cannot drift apart.
 */
#include "game/showcase/ShowcaseClickCounter.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace game {

void ShowcaseClickCounter::Start() { Show(); }

void ShowcaseClickCounter::CountClick() {
    ++_clicks;
    Show();
}

void ShowcaseClickCounter::ResetClicks() {
    _clicks = 0;
    Show();
}

void ShowcaseClickCounter::Show() {
    if (auto* label = _label.Get()) label->SetText(_prefix + std::to_string(_clicks));
    // The empty check also guards the modulo against a zero divisor. With three colours, click 4
    // shows index 1.
    if (auto* swatch = _swatch.Get(); swatch && !_colors.empty())
        swatch->SetColor(_colors[static_cast<size_t>(_clicks) % _colors.size()]);
}

ENGINE_REGISTER(ShowcaseClickCounter) {
    t.Field("_label", &ShowcaseClickCounter::_label)
        .Field("_swatch", &ShowcaseClickCounter::_swatch)
        .Field("_colors", &ShowcaseClickCounter::_colors)
        .Field("_prefix", &ShowcaseClickCounter::_prefix)
        .Method("CountClick", &ShowcaseClickCounter::CountClick)
        .Method("ResetClicks", &ShowcaseClickCounter::ResetClicks);
}

}  // namespace game
