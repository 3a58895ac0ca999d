#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Runtime.h"

namespace engine {

class AudioSource;
class NullAudioBackend;

// Owns the audio backend and keeps every playing source's voices in step with it: mixer
// changes, volumes, voices that ended. One at a time; the app (or a test) creates it and adds it
// to the runtime. Without one, sources keep their settings and nothing sounds.
class AudioSystem final : public RuntimeSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current();

    // The null backend when headless; otherwise SDL_mixer, or, when no device opens, one
    // warning in the log and the null backend (the game goes on silent).
    static std::unique_ptr<AudioBackend> CreateBackend(bool headless);
    // Loads what CreateBackend(headless) will need, so that it need not wait: call it on a worker
    // while the window opens.
    static void PrepareBackend(bool headless);

    AudioBackend& backend() { return *_backend; }
    // The backend when it is the null one (tests read what would have played).
    NullAudioBackend* nullBackend();

    // Pushes the current mixer and source volumes to every playing voice.
    void RefreshVolumes();
    // Sources with at least one voice.
    size_t activeSourceCount() const { return _sources.size(); }

    /// After destroys and scene switches: advances the backend and drops voices that ended.
    void EndOfFrame() override;

private:
    friend class AudioSource;
    void Track(AudioSource& source);
    void Untrack(AudioSource& source);

    std::unique_ptr<AudioBackend> _backend;
    std::vector<AudioSource*> _sources;
    bool _iterating = false;
};

}  // namespace engine
