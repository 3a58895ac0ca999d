#pragma once

#include <string>

#include "engine/core/Reflection.h"

namespace engine {

// One bus of the mixer ("Master", "SFX", "Music"). Its volume multiplies into every source routed
// to it and, through its parent, up to Master. Groups belong to AudioMixer and live for the run.
class AudioMixerGroup {
public:
    const std::string& name() const { return _name; }
    const AudioMixerGroup* parent() const { return _parent; }
    float volume() const { return _volume; }

private:
    friend class AudioMixer;
    AudioMixerGroup(std::string name, const AudioMixerGroup* parent) : _name(std::move(name)), _parent(parent) {}

    std::string _name;
    const AudioMixerGroup* _parent;
    float _volume = 1.0f;
};

// In files: the group's name ("SFX"); null for none (the source plays straight into Master).
template <>
struct FieldIO<AudioMixerGroup*> {
    static constexpr const char* name = "mixer group";
    static bool Read(const Json& v, AudioMixerGroup*& out, LoadContext& ctx);
};

}  // namespace engine
