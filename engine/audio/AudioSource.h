#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

// Plays clips from a scene object: one main clip (Play, Stop, isPlaying) and any number of
// one-shots on top of it. Heard at volume × its group's volume × Master (× 0 while muted).
// Disabling the source or deactivating its object silences everything it plays. Audio runs on
// real time: the time scale does not slow it or stop it.
class AudioSource : public Behaviour {
    ENGINE_TYPE(AudioSource, Behaviour)
public:
    ~AudioSource() override;

    AudioClip* clip() const { return _clip; }
    // Used by the next Play; what plays now goes on.
    void SetClip(AudioClip* clip) { _clip = clip; }
    bool loop() const { return _loop; }
    // Used by the next Play (a playing channel keeps the repeat it started with).
    void SetLoop(bool loop) { _loop = loop; }
    float volume() const { return _volume; }
    // Clamped to 0..1; applies at once to the main clip and the one-shots.
    void SetVolume(float volume);
    bool playOnAwake() const { return _playOnAwake; }
    // True: Play runs each time the source is enabled.
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    AudioMixerGroup* outputAudioMixerGroup() const { return _outputAudioMixerGroup; }
    // nullptr plays straight into Master. Applies at once.
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    // Plays the clip from its start, replacing the main clip (not the one-shots). Does nothing
    // while the source is disabled; with no clip it only stops the main clip.
    void Play();
    // Plays a clip once at volume × volumeScale, overlapping everything else; later Play and
    // Stop calls leave it alone.
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShot(AudioClip* clip) { PlayOneShot(clip, 1.0f); }
    // Stops the main clip. One-shots play to their end.
    void Stop();
    // Stops the main clip and every one-shot: the source is silent after it.
    void StopAll();
    // The main clip is sounding (false without an audio system).
    bool isPlaying() const;
    // One-shots still sounding.
    int playingOneShotCount() const;

private:
    friend class AudioSystem;
    struct OneShot {
        VoiceId id;
        float scale;
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    float VoiceVolume(float scale) const;
    void StopMain();
    void ApplyVolumes();
    // Drops voices that have ended; false when none is left.
    bool DropEnded();
    // The audio system is going away: its voices go with it.
    void ForgetVoices();
    void UntrackIfSilent();
    bool HasVoices() const { return _main != 0 || !_oneShots.empty(); }

    AudioClip* _clip = nullptr;
    bool _loop = false;
    float _volume = 1.0f;
    bool _playOnAwake = false;
    AudioMixerGroup* _outputAudioMixerGroup = nullptr;

    VoiceId _main = 0;
    std::vector<OneShot> _oneShots;
    bool _tracked = false;
};

}  // namespace engine
