#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace game {

class SoundGameManager;

// One clip of a sound type and its own volume factor.
struct SoundProperty {
    ENGINE_STRUCT(SoundProperty)
    engine::AudioClip* aC = nullptr;
    float volume = 1.0f;
};

// A named sound: one of its clips is drawn at random each time it plays.
struct TypeSound {
    ENGINE_STRUCT(TypeSound)
    std::string typeSound = "Type Sound";
    std::vector<SoundProperty> listSound{SoundProperty{}};
    bool isLoop = false;
};

// A sound player on a scene object that makes noise: plays its sound types by name, heard only
// while the main camera is within _rangeSound of the object; a loop is muted while it is not.
class SoundSFXGame2D : public engine::Behaviour {
    ENGINE_TYPE(SoundSFXGame2D, engine::Behaviour)
public:
    using TypeSound = game::TypeSound;
    using SoundProperty = game::SoundProperty;

    // Bound events of the scenes call these.
    void PlaySoundSFX(std::string nameTypeSound);
    void StopSoundSFX();
    void AddSoundMixer(engine::AudioMixerGroup* group);

    bool IsSoundLoop() const { return isSoundLoop; }
    float volumeGame() const { return _volumeGame; }
    // The loops play on one source, the one-shots on another, so that neither's volume scales the other.
    engine::AudioSource* soundSource() const { return _soundSource.Get(); }
    engine::AudioSource* oneShotSource() const { return _oneShotSource.Get(); }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The listener subscribed to the volume store.
    void CustomVolumeSound(float volume);
    // Camera position minus ours; nothing while no camera is live.
    std::optional<engine::Vector2> DistanceToListener() const;
    bool InRange(engine::Vector2 distance) const { return distance.SqrMagnitude() < _rangeSound * _rangeSound; }
    // The loop's volume: its clip's volume times the global one, 0 while out of range.
    float LoopVolume() const;

    float _rangeSound = 10.0f;
    std::vector<TypeSound> _listTypeSound;

    engine::Ref<engine::AudioSource> _soundSource;
    engine::Ref<engine::AudioSource> _oneShotSource;
    float _volumeGame = 0.0f;
    float _volumeAudioClip = 1.0f;
    engine::Vector2 _distance;
    bool isSoundLoop = false;
    float _volumeSoundLoop = 1.0f;

    engine::Ref<SoundGameManager> _volumeStore;  // the store we are subscribed to
    engine::ListenerId _volumeListener = 0;
};

}  // namespace game
