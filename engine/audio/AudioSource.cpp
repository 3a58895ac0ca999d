/*
 * Starts, adjusts and stops the voices of one scene object through the current AudioSystem's
 * backend. The source keeps only voice ids: one for the main clip and a list for one-shots. While
 * it holds any, it is tracked by the system, which calls ApplyVolumes after mixer changes and
 * DropEnded each frame. Code that removes voices must therefore end in UntrackIfSilent, or leave
 * the untracking to the system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Math.h"

namespace engine {
namespace {
float Clamp01OrZero(float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; }
}  // namespace

// The system keeps a raw pointer to a tracked source, so StopAll must untrack it before the memory
// goes.
AudioSource::~AudioSource() { StopAll(); }

// A volume read from a file goes straight into the field, past the clamp in SetVolume.
void AudioSource::Awake() { _volume = Clamp01OrZero(_volume); }

void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { StopAll(); }

void AudioSource::SetVolume(float volume) {
    _volume = Clamp01OrZero(volume);
    ApplyVolumes();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    _outputAudioMixerGroup = group;
    ApplyVolumes();
}

// The scale may exceed 1, but the product is clamped: volume 0.5 × scale 3 × output 0.8 = 1.2 is
// sent as 1. A negative or non-finite scale is silent.
float AudioSource::VoiceVolume(float scale) const {
    const float s = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
    return Clamp01OrZero(Clamp01OrZero(_volume) * s * AudioMixer::OutputVolume(_outputAudioMixerGroup));
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    // Stops without untracking, so a restarted source keeps its place in the system's list. The
    // call at the end untracks it if there was no clip or the start failed.
    StopMain();
    AudioSystem* system = AudioSystem::Current();
    if (system && _clip) {
        _main = system->backend().Start(*_clip, VoiceVolume(1.0f), _loop, false);
        if (_main) system->Track(*this);
    }
    UntrackIfSilent();
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    AudioSystem* system = AudioSystem::Current();
    if (!isActiveAndEnabled() || !clip || !system) return;
    DropEnded();  // keeps the list short between frames when effects come fast
    const float scale = std::isfinite(volumeScale) && volumeScale > 0.0f ? volumeScale : 0.0f;
    const VoiceId id = system->backend().Start(*clip, VoiceVolume(scale), false, true);
    if (id) {
        // The scale is kept with the id so that ApplyVolumes can work out this voice's volume
        // again later.
        _oneShots.push_back({id, scale});
        system->Track(*this);
    }
    UntrackIfSilent();
}

void AudioSource::Stop() {
    StopMain();
    UntrackIfSilent();
}

bool AudioSource::isPlaying() const {
    AudioSystem* system = AudioSystem::Current();
    return system && _main != 0 && system->backend().IsPlaying(_main);
}

int AudioSource::playingOneShotCount() const {
    AudioSystem* system = AudioSystem::Current();
    if (!system) return 0;
    return static_cast<int>(std::count_if(_oneShots.begin(), _oneShots.end(),
                                          [&](const OneShot& s) { return system->backend().IsPlaying(s.id); }));
}

void AudioSource::StopMain() {
    // 0 means no main voice, so repeated stops do nothing.
    if (_main == 0) return;
    if (AudioSystem* system = AudioSystem::Current()) system->backend().Stop(_main);
    _main = 0;
}

void AudioSource::StopAll() {
    StopMain();
    // The ids are forgotten below even when no system is left to stop them.
    if (AudioSystem* system = AudioSystem::Current())
        for (const OneShot& s : _oneShots) system->backend().Stop(s.id);
    _oneShots.clear();
    UntrackIfSilent();
}

void AudioSource::ApplyVolumes() {
    AudioSystem* system = AudioSystem::Current();
    if (!system) return;
    AudioBackend& backend = system->backend();
    if (_main != 0) backend.SetVolume(_main, VoiceVolume(1.0f));
    for (const OneShot& s : _oneShots) backend.SetVolume(s.id, VoiceVolume(s.scale));
}

// The system calls this at the end of a frame and itself untracks a source that returns false, so
// this must not change the system's list.
bool AudioSource::DropEnded() {
    AudioSystem* system = AudioSystem::Current();
    if (!system) {
        ForgetVoices();
        return false;
    }
    AudioBackend& backend = system->backend();
    if (_main != 0 && !backend.IsPlaying(_main)) _main = 0;
    std::erase_if(_oneShots, [&](const OneShot& s) { return !backend.IsPlaying(s.id); });
    return HasVoices();
}

// Makes no backend call and leaves the system's list alone: the system's destructor runs it while
// walking that list.
void AudioSource::ForgetVoices() {
    _main = 0;
    _oneShots.clear();
    _tracked = false;
}

// Does nothing while a voice is held, so a stopped main clip leaves a source with one-shots
// tracked.
void AudioSource::UntrackIfSilent() {
    if (HasVoices() || !_tracked) return;
    if (AudioSystem* system = AudioSystem::Current()) system->Untrack(*this);
    _tracked = false;
}

ENGINE_REGISTER(AudioSource) {
    t.Field("clip", &AudioSource::_clip)
        .Field("loop", &AudioSource::_loop)
        .Field("volume", &AudioSource::_volume)
        .Field("playOnAwake", &AudioSource::_playOnAwake)
        .Field("outputAudioMixerGroup", &AudioSource::_outputAudioMixerGroup)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("PlayOneShot", static_cast<void (AudioSource::*)(AudioClip*)>(&AudioSource::PlayOneShot))
        .Method("SetClip", &AudioSource::SetClip)
        .Method("SetLoop", &AudioSource::SetLoop)
        .Method("SetVolume", &AudioSource::SetVolume)
        .Method("SetOutputAudioMixerGroup", &AudioSource::SetOutputAudioMixerGroup);
}

}  // namespace engine
