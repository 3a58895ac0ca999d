#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Reflection.h"

namespace game {

// The volume store: the one global volume (0 to 1), read from the preferences at start, kept
// across scene loads and announced to every sound player.
class SoundGameManager : public engine::Behaviour {
    ENGINE_TYPE(SoundGameManager, engine::Behaviour)
public:
    static inline SoundGameManager* Instance = nullptr;
    static constexpr const char* kVolumeKey = "volume";

    float GetVolumeCurrent() const { return _volumeCurrent; }
    // Clamps to 0..1, stores it (so the setting survives a restart) and tells every listener.
    void CustomVolumeSound(float volume);
    // Subscribes and calls the listener at once with the current volume. A listener with an
    // owner is skipped once the owner is destroyed.
    engine::ListenerId AddUpdateVolume(engine::Object* owner, std::function<void(float)> listener);
    void RemoveUpdateVolume(engine::ListenerId listener);

private:
    void Awake() override;
    void OnDestroy() override;

    engine::Action<float> _actionUpdateVolume;
    float _volumeCurrent = 1.0f;
};

}  // namespace game
