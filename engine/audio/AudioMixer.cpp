/*
 * Holds the program-wide group volumes and the mute, and works out the factor a source's own
 * volume is multiplied by. All state sits in one lazily built State. Setters write to it and then
 * call Changed, which has the current AudioSystem push new volumes to its playing voices; a voice
 * started later reads OutputVolume at its start. Scene fields name a group by string and are
 * resolved here through FindGroup.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/LoadContext.h"

namespace engine {
namespace {
// NaN and both infinities become 0, so a bad number is silent and never full volume; 1.5 becomes
// 1.
float Clamp01OrZero(float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; }
}  // namespace

struct AudioMixer::State {
    std::unique_ptr<AudioMixerGroup> master, sfx, music;
    // Borrowed pointers to the three groups owned above, for lookup, reset and error lists.
    std::vector<AudioMixerGroup*> all;
    bool mute = false;
};

// Built on first use, so that scene files read during static initialisation find it too.
AudioMixer::State& AudioMixer::Get() {
    static State* state = [] {
        auto* s = new State;  // never freed: sources may ask for volumes while statics unwind
        // Master comes first, since the other two take its address as their parent.
        s->master.reset(new AudioMixerGroup("Master", nullptr));
        s->sfx.reset(new AudioMixerGroup("SFX", s->master.get()));
        s->music.reset(new AudioMixerGroup("Music", s->master.get()));
        s->all = {s->master.get(), s->sfx.get(), s->music.get()};
        return s;
    }();
    return *state;
}

AudioMixerGroup& AudioMixer::Master() { return *Get().master; }
AudioMixerGroup& AudioMixer::SFX() { return *Get().sfx; }
AudioMixerGroup& AudioMixer::Music() { return *Get().music; }
const std::vector<AudioMixerGroup*>& AudioMixer::Groups() { return Get().all; }

// The match is exact, case included: "sfx" does not find "SFX".
AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
    for (AudioMixerGroup* g : Get().all)
        if (g->name() == name) return g;
    return nullptr;
}

bool AudioMixer::SetGroupVolume(std::string_view name, float volume) {
    AudioMixerGroup* group = FindGroup(name);
    if (!group) {
        Log::Error("no mixer group named '" + std::string(name) + "'");
        return false;
    }
    group->_volume = Clamp01OrZero(volume);
    Changed();
    return true;
}

float AudioMixer::GetGroupVolume(std::string_view name) {
    const AudioMixerGroup* group = FindGroup(name);
    return group ? group->volume() : 1.0f;
}

void AudioMixer::SetMasterMute(bool mute) {
    // An unchanged mute returns early and spares a refresh of every playing voice.
    if (Get().mute == mute) return;
    Get().mute = mute;
    Changed();
}

bool AudioMixer::masterMute() { return Get().mute; }

// Multiplies from the group up to the root: SFX at 0.5 under Master at 0.8 gives 0.4. The mute
// wins over all of it and leaves the stored volumes as they were.
float AudioMixer::OutputVolume(const AudioMixerGroup* group) {
    if (Get().mute) return 0.0f;
    if (!group) group = Get().master.get();
    float v = 1.0f;
    for (const AudioMixerGroup* g = group; g; g = g->parent()) v *= g->volume();
    return v;
}

void AudioMixer::ResetToDefaults() {
    for (AudioMixerGroup* g : Get().all) g->_volume = 1.0f;
    Get().mute = false;
    Changed();
}

// Without an audio system there is no voice to update, and the stored values wait for the next
// one.
void AudioMixer::Changed() {
    if (AudioSystem* system = AudioSystem::Current()) system->RefreshVolumes();
}

bool FieldIO<AudioMixerGroup*>::Read(const Json& v, AudioMixerGroup*& out, LoadContext& ctx) {
    // Cleared first, so a failed read leaves no group from before.
    out = nullptr;
    if (v.is_null()) return true;
    if (!v.is_string()) {
        ctx.Error("expected a mixer group name, found " + JsonTypeName(v));
        return false;
    }
    out = AudioMixer::FindGroup(v.get<std::string>());
    if (out) return true;
    std::string known;
    for (const AudioMixerGroup* g : AudioMixer::Groups()) known += (known.empty() ? "" : ", ") + g->name();
    ctx.Error("unknown mixer group '" + ShownInput(v.get<std::string>()) + "' (one of: " + known + ")");
    return false;
}

}  // namespace engine
