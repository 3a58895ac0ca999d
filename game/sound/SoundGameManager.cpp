/*
 * Holds the single global volume, persists it and passes changes to subscribers. Awake settles
 * which copy is the live one and loads the saved value; later changes go through
 * CustomVolumeSound, which updates the field, then the preferences, then the listeners.
 */
#include "game/sound/SoundGameManager.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {
namespace {
// Non-finite input is caught before clamping because NaN compares false with everything and could
// pass through. Awake falls back to full volume, CustomVolumeSound to silence.
float ClampVolume(float volume, float ifNotANumber) {
    return std::isfinite(volume) ? engine::Mathf::Clamp01(volume) : ifNotANumber;
}
}  // namespace

void SoundGameManager::Awake() {
    if (Instance && Instance != this) {
        // A later scene brought its own copy: the first one keeps the volume.
        engine::Object::DestroyImmediate(&gameObject());
        return;
    }
    Instance = this;
    engine::Object::DontDestroyOnLoad(&gameObject());
    _volumeCurrent = ClampVolume(engine::PlayerPrefs::GetFloat(kVolumeKey, 1.0f), 1.0f);
}

void SoundGameManager::OnDestroy() {
    // A rejected duplicate is not Instance, so its destruction leaves the surviving store
    // registered.
    if (Instance == this) Instance = nullptr;
}

void SoundGameManager::CustomVolumeSound(float volume) {
    _volumeCurrent = ClampVolume(volume, 0.0f);
    engine::PlayerPrefs::SetFloat(kVolumeKey, _volumeCurrent);
    if (!_actionUpdateVolume.Empty()) _actionUpdateVolume.Invoke(_volumeCurrent);
}

engine::ListenerId SoundGameManager::AddUpdateVolume(engine::Object* owner, std::function<void(float)> listener) {
    const engine::ListenerId id = _actionUpdateVolume.Add(owner, std::move(listener));
    // Only the new listener is called; the others already have this value.
    _actionUpdateVolume.InvokeOne(id, _volumeCurrent);
    return id;
}

void SoundGameManager::RemoveUpdateVolume(engine::ListenerId listener) { _actionUpdateVolume.Remove(listener); }

ENGINE_REGISTER(SoundGameManager) {
    t.Method("CustomVolumeSound", &SoundGameManager::CustomVolumeSound);
}

}  // namespace game
