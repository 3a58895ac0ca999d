/*
 * Each late update this shows, hides, places and fills three effect badges from the state held by
 * the player's effect manager. Nothing is cached between frames: LateUpdate asks each effect
 * whether it runs and how long it has left, and TimeText turns that time into the label. With no
 * player or no effect manager, every effect counts as stopped, so the badges hide.
 */
#include "game/screens/StatusEffectTimers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Enum.h"
#include "game/player/EffectItemsBase.h"
#include "game/player/PlayerEffectManager.h"
#include "game/player/PlayerProperty.h"

namespace game {

// Rounds up after taking off a small tolerance: 7.2 reads 8 s, while 3.00005 reads 3 s rather than
// 4. The lower bound of 1 covers times smaller than the tolerance, where the subtraction goes
// below zero and would round to 0.
std::string StatusEffectTimers::TimeText(float secondsLeft) {
    if (secondsLeft <= 0.0f) return "0 s";
    // A float clock a hair over a whole second still reads that second.
    return std::to_string(std::max(1, static_cast<int>(std::ceil(secondsLeft - 1e-4f)))) + " s";
}

void StatusEffectTimers::LateUpdate() {
    const PlayerProperty* player = PlayerProperty::Instance;
    const PlayerEffectManager* effects = player ? player->playerEffectManager() : nullptr;
    struct Badge {
        Effect effect;
        engine::GameObject* slot;
        engine::Text* text;
        engine::Image* fill;
    };
    // The array order is the order on screen, since places are handed out while walking it.
    const Badge badges[] = {{Effect::Magnet, _slotMagnet.Get(), _textMagnet.Get(), _fillMagnet.Get()},
                            {Effect::Power, _slotPower.Get(), _textPower.Get(), _fillPower.Get()},
                            {Effect::Shield, _slotShield.Get(), _textShield.Get(), _fillShield.Get()}};
    int shown = 0;
    for (const Badge& b : badges) {
        if (!b.slot) continue;
        const EffectItemsBase* effect = effects ? effects->EffectOf(b.effect) : nullptr;
        const bool running = effect && effect->IsRunning();
        // Compares first so SetActive runs only on a change, not every frame.
        if (b.slot->activeSelf() != running) b.slot->SetActive(running);
        if (!running) continue;
        // Only x is written; y stays as it was. With power and shield running and a spacing of
        // 210, power stands at 0 and shield at 210, leaving no gap for the stopped magnet.
        if (auto* rect = b.slot->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({static_cast<float>(shown) * _spacing, rect->anchoredPosition().y});
        ++shown;
        const float left = effect->TimeLeft();
        if (b.text) b.text->SetText(TimeText(left));
        // An effect with no duration gets an empty bar instead of a division by zero.
        if (b.fill) b.fill->SetFillAmount(effect->timeEffect() > 0.0f ? left / effect->timeEffect() : 0.0f);
    }
}

ENGINE_REGISTER(StatusEffectTimers) {
    t.Field("_slotMagnet", &StatusEffectTimers::_slotMagnet)
        .Field("_textMagnet", &StatusEffectTimers::_textMagnet)
        .Field("_fillMagnet", &StatusEffectTimers::_fillMagnet)
        .Field("_slotPower", &StatusEffectTimers::_slotPower)
        .Field("_textPower", &StatusEffectTimers::_textPower)
        .Field("_fillPower", &StatusEffectTimers::_fillPower)
        .Field("_slotShield", &StatusEffectTimers::_slotShield)
        .Field("_textShield", &StatusEffectTimers::_textShield)
        .Field("_fillShield", &StatusEffectTimers::_fillShield)
        .Field("_spacing", &StatusEffectTimers::_spacing);
}

}  // namespace game
