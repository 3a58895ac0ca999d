/*
 * Keeps a record of sounds instead of sounding them. Start appends an entry to _playing, stamped
 * with the backend clock; Stop and Update hand entries to End, which moves them to the bounded
 * _ended queue, and the queries read one or both lists. The clock moves only in Update, so no
 * voice runs out between two calls of it.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

VoiceId NullAudioBackend::Start(const AudioClip& clip, float volume, bool loop, bool oneShot) {
    NullVoice v;
    v.id = _nextId++;
    v.clip = clip.DisplayName();
    v.volume = volume;
    // A one-shot overrides loop, so Update can end it once its length has passed.
    v.loop = loop && !oneShot;
    v.oneShot = oneShot;
    v.startedAt = _clock;
    v.length = clip.length();
    _playing.push_back(std::move(v));
    return _playing.back().id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    for (size_t i = 0; i < _playing.size(); ++i)
        if (_playing[i].id == voice) {
            End(i, false);
            return;
        }
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    for (NullVoice& v : _playing)
        if (v.id == voice) v.volume = volume;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    return std::any_of(_playing.begin(), _playing.end(), [voice](const NullVoice& v) { return v.id == voice; });
}

void NullAudioBackend::Update(float unscaledDeltaTime) {
    if (unscaledDeltaTime > 0.0f) _clock += unscaledDeltaTime;
    // Runs backwards because End erases the entry: those that shift down have been checked
    // already.
    for (size_t i = _playing.size(); i-- > 0;) {
        const NullVoice& v = _playing[i];
        if (!v.loop && _clock - v.startedAt >= static_cast<double>(v.length)) End(i, true);
    }
}

void NullAudioBackend::End(size_t index, bool finished) {
    // Moved out first, since the erase destroys or overwrites this slot.
    NullVoice v = std::move(_playing[index]);
    _playing.erase(_playing.begin() + static_cast<std::ptrdiff_t>(index));
    v.playing = false;
    v.finished = finished;
    v.endedAt = _clock;
    _ended.push_back(std::move(v));
    if (_ended.size() > kHistory) _ended.pop_front();
}

std::vector<const NullVoice*> NullAudioBackend::PlayingOf(std::string_view clip) const {
    std::vector<const NullVoice*> out;
    for (const NullVoice& v : _playing)
        if (clip.empty() || v.clip == clip) out.push_back(&v);
    return out;
}

// The pointer leads into _playing or _ended, so a later Start, Stop or Update may invalidate it.
const NullVoice* NullAudioBackend::Find(VoiceId voice) const {
    for (const NullVoice& v : _playing)
        if (v.id == voice) return &v;
    for (const NullVoice& v : _ended)
        if (v.id == voice) return &v;
    return nullptr;
}

std::vector<NullVoice> NullAudioBackend::History() const {
    std::vector<NullVoice> all(_ended.begin(), _ended.end());
    all.insert(all.end(), _playing.begin(), _playing.end());
    // _ended is in order of ending; ids rise with each start, so sorting by id gives start order.
    std::sort(all.begin(), all.end(), [](const NullVoice& a, const NullVoice& b) { return a.id < b.id; });
    return all;
}

}  // namespace engine
