/*
 * Connects a button, a label and an icon to the shared volume store. Presses only write to the
 * store; the display changes when the store calls back, so it also follows volume changes made
 * elsewhere. The subscription made in Start is given back in OnDestroy.
 */
#include "game/showcase/ShowcaseVolumeToggle.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/sound/SoundGameManager.h"

namespace game {

// Start, not OnEnable: the store wakes on its own object, which may come later in the file.
void ShowcaseVolumeToggle::Start() {
    _store = SoundGameManager::Instance;
    if (!_store) {
        engine::Log::Error("ShowcaseVolumeToggle: no SoundGameManager in the scene; the volume button does nothing");
        return;
    }
    // The store calls the new listener at once, so the label and icon are right without a separate
    // first Show.
    _listener = _store->AddUpdateVolume(this, [this](float volume) { Show(volume); });
}

void ShowcaseVolumeToggle::OnDestroy() {
    // The reference is empty if Start found no store, in which case there is no subscription to
    // remove.
    if (auto* store = _store.Get()) store->RemoveUpdateVolume(_listener);
}

void ShowcaseVolumeToggle::ToggleVolume() {
    // Any volume other than zero counts as on. From 0.4 a press goes to 0, and the next goes to 1,
    // not back to 0.4.
    if (auto* store = _store.Get()) store->CustomVolumeSound(store->GetVolumeCurrent() != 0.0f ? 0.0f : 1.0f);
}

void ShowcaseVolumeToggle::Show(float volume) {
    const bool on = volume != 0.0f;
    if (auto* label = _label.Get()) {
        // Rounds to the nearest percent: 0.456 reads 46%. A volume of 0.004 reads 0% yet still
        // gets the on sprite, as that test is against exact zero.
        const long percent = std::lround(volume * 100.0f);
        label->SetText("Volume " + std::to_string(percent) + "%");
    }
    if (auto* icon = _icon.Get()) {
        // A sprite left unset keeps the icon's present picture.
        if (engine::Sprite* sprite = on ? _spriteOn : _spriteOff) icon->SetSprite(sprite);
    }
}

ENGINE_REGISTER(ShowcaseVolumeToggle) {
    t.Field("_label", &ShowcaseVolumeToggle::_label)
        .Field("_icon", &ShowcaseVolumeToggle::_icon)
        .Field("_spriteOn", &ShowcaseVolumeToggle::_spriteOn)
        .Field("_spriteOff", &ShowcaseVolumeToggle::_spriteOff)
        .Method("ToggleVolume", &ShowcaseVolumeToggle::ToggleVolume);
}

}  // namespace game
