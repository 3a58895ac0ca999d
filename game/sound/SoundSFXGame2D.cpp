/*
 * Plays named sounds on two audio sources, one for a loop and one for one-shots, scaled by the
 * global volume and cut by the distance to the main camera. Awake creates the sources, and
 * OnEnable joins the volume store, whose callback keeps the global volume current until OnDisable
 * leaves it. PlaySoundSFX picks a random clip from each matching list. While a loop is marked as
 * running, Update recomputes its volume each frame as the object or camera moves.
 */
#include "game/sound/SoundSFXGame2D.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/sound/SoundGameManager.h"

namespace game {

void SoundSFXGame2D::Awake() {
    // The loop needs a source of its own: its volume changes every frame with range, which must
    // not touch one-shots that are still sounding.
    engine::AudioSource* source = gameObject().AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(true);
    _soundSource = source;
    // The one-shots' source stands at the global volume; each one-shot scales it by its clip's.
    engine::AudioSource* oneShots = gameObject().AddComponent<engine::AudioSource>();
    oneShots->SetPlayOnAwake(false);
    _oneShotSource = oneShots;
    isSoundLoop = false;
}

void SoundSFXGame2D::OnEnable() {
    SoundGameManager* store = SoundGameManager::Instance;
    if (!store) {
        // With zero volume PlaySoundSFX returns early, which is what keeps this player silent.
        _volumeGame = 0.0f;
        engine::Log::Error("the sound player on '" + gameObject().Path() +
                           "' found no SoundGameManager when enabled: it stays silent");
        return;
    }
    _volumeStore = store;
    // The store calls back during this call, so the global volume is set before OnEnable returns.
    _volumeListener = store->AddUpdateVolume(this, [this](float volume) { CustomVolumeSound(volume); });
}

void SoundSFXGame2D::OnDisable() {
    isSoundLoop = false;
    // Only the store we joined may be told; a newer one never heard of our id.
    if (SoundGameManager* store = _volumeStore.Get()) store->RemoveUpdateVolume(_volumeListener);
    // Forgetting the store and id lets the next OnEnable join whichever store is live then.
    _volumeStore.Reset();
    _volumeListener = 0;
}

void SoundSFXGame2D::CustomVolumeSound(float volume) {
    _volumeGame = volume;
    // The loop source is touched only while a loop is marked as running, and the range cut still
    // applies, so raising the volume does not make a distant loop audible.
    if (engine::AudioSource* source = _soundSource.Get(); source && isSoundLoop) source->SetVolume(LoopVolume());
    if (engine::AudioSource* oneShots = _oneShotSource.Get()) oneShots->SetVolume(volume);
}

// The result is the clip's volume times the global one, or zero out of range: 0.5 and 0.8 give
// 0.4.
float SoundSFXGame2D::LoopVolume() const { return InRange(_distance) ? _volumeSoundLoop * _volumeGame : 0.0f; }

// An offset in the plane, ignoring depth, so the camera's z distance does not count against the
// range. Empty when there is no main camera.
std::optional<engine::Vector2> SoundSFXGame2D::DistanceToListener() const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    return camera->transform().position().xy() - transform().position().xy();
}

void SoundSFXGame2D::PlaySoundSFX(std::string nameTypeSound) {
    engine::AudioSource* source = _soundSource.Get();
    engine::AudioSource* oneShots = _oneShotSource.Get();
    const std::optional<engine::Vector2> distance = DistanceToListener();
    if (!source || !oneShots || !distance) return;
    _distance = *distance;
    // A request made out of range or at zero volume is dropped, not delayed: a loop refused here
    // does not start when the camera comes closer or the volume rises.
    if (!InRange(_distance) || !(_volumeGame > 0.0f)) return;
    for (const TypeSound& type : _listTypeSound) {
        // The search goes on after a match, so several entries with the same name all take effect.
        // Of several loops the last wins, as they share one source.
        if (type.typeSound != nameTypeSound || type.listSound.empty()) continue;
        // The upper bound is the list's size and has to be exclusive, since the result is used
        // directly as an index. The empty check above ensures there is at least one clip.
        const int index = engine::Random::Range(0, static_cast<int>(type.listSound.size()));
        const SoundProperty& sound = type.listSound[static_cast<size_t>(index)];
        _volumeAudioClip = sound.volume;
        if (type.isLoop) {
            source->SetClip(sound.aC);
            source->SetVolume(_volumeAudioClip * _volumeGame);
            isSoundLoop = true;
            // Kept apart from the last clip's volume, which a later one-shot overwrites; the
            // loop's own level has to survive that.
            _volumeSoundLoop = _volumeAudioClip;
            source->Play();
        } else {
            oneShots->SetVolume(_volumeGame);
            // Only the clip's volume is passed, because the source already stands at the global
            // one; multiplying here as well would apply it twice.
            oneShots->PlayOneShot(sound.aC, _volumeAudioClip);
        }
    }
}

void SoundSFXGame2D::Update() {
    if (!isSoundLoop) return;
    engine::AudioSource* source = _soundSource.Get();
    if (!source) return;
    const std::optional<engine::Vector2> distance = DistanceToListener();
    if (distance) _distance = *distance;
    // Without a camera the loop is muted but stays marked as running, so it is heard again once a
    // camera is back and in range.
    source->SetVolume(distance ? LoopVolume() : 0.0f);
}

void SoundSFXGame2D::StopSoundSFX() {
    // Silent after it: the loop and every one-shot still ringing.
    if (engine::AudioSource* source = _soundSource.Get()) source->StopAll();
    if (engine::AudioSource* oneShots = _oneShotSource.Get()) oneShots->StopAll();
    // Clearing the mark stops Update and volume changes from adjusting the stopped source.
    isSoundLoop = false;
}

// Both sources are routed alike, so loops and one-shots go through the same mixer group.
void SoundSFXGame2D::AddSoundMixer(engine::AudioMixerGroup* group) {
    if (engine::AudioSource* source = _soundSource.Get()) source->SetOutputAudioMixerGroup(group);
    if (engine::AudioSource* oneShots = _oneShotSource.Get()) oneShots->SetOutputAudioMixerGroup(group);
}

ENGINE_REGISTER(SoundProperty) {
    t.Field("aC", &SoundProperty::aC).Field("volume", &SoundProperty::volume);
}

ENGINE_REGISTER(TypeSound) {
    t.Field("typeSound", &TypeSound::typeSound).Field("listSound", &TypeSound::listSound).Field("isLoop", &TypeSound::isLoop);
}

ENGINE_REGISTER(SoundSFXGame2D) {
    t.Field("_rangeSound", &SoundSFXGame2D::_rangeSound)
        .Field("_listTypeSound", &SoundSFXGame2D::_listTypeSound)
        .Method("PlaySoundSFX", &SoundSFXGame2D::PlaySoundSFX)
        .Method("StopSoundSFX", &SoundSFXGame2D::StopSoundSFX)
        .Method("AddSoundMixer", &SoundSFXGame2D::AddSoundMixer);
}

}  // namespace game
