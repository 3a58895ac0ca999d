#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

// The project's mixer: three fixed groups, SFX and Music feeding Master. Program-wide, so that
// any module (the ad overlay, the option screens) can reach it without an audio system.
// Changes reach what is playing at once.
class AudioMixer {
public:
    static AudioMixerGroup& Master();
    static AudioMixerGroup& SFX();
    static AudioMixerGroup& Music();
    // nullptr for a name that is not a group.
    static AudioMixerGroup* FindGroup(std::string_view name);
    static const std::vector<AudioMixerGroup*>& Groups();

    // Clamped to 0..1. False (and an error in the log) for an unknown group.
    static bool SetGroupVolume(std::string_view name, float volume);
    // 1 for an unknown group.
    static float GetGroupVolume(std::string_view name);
    // Silences everything without touching the group volumes (a full-screen ad is showing).
    static void SetMasterMute(bool mute);
    static bool masterMute();

    // What a source routed to `group` is multiplied by: the group, its parents, the mute.
    // nullptr routes to Master.
    static float OutputVolume(const AudioMixerGroup* group);

    // Every group back to 1, not muted (a fresh run, tests).
    static void ResetToDefaults();

private:
    struct State;
    static State& Get();
    static void Changed();
};

}  // namespace engine
