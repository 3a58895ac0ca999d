/*
 * Owns the backend and the list of sources that hold voices. Sources enter through Track when a
 * voice starts and leave through Untrack or, once their last voice has ended, in EndOfFrame. While
 * the list is being walked, entries are set to null rather than erased, and EndOfFrame sweeps the
 * nulls out.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
AudioSystem* gCurrent = nullptr;
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : _backend(std::move(backend)) {
    // A null argument gets the silent backend, so backend() can always return a reference.
    if (!_backend) _backend = std::make_unique<NullAudioBackend>();
    if (gCurrent) Log::Error("a second audio system was created while one is running");
    gCurrent = this;
}

AudioSystem::~AudioSystem() {
    // Sources outlive us in tests and at shutdown: they must not keep ids of a closed backend.
    for (AudioSource* s : _sources)
        if (s) s->ForgetVoices();
    _sources.clear();
    if (Runtime::HasCurrent()) Runtime::Current().RemoveSystem(this);
    // The check keeps a newer system current when an older one is destroyed.
    if (gCurrent == this) gCurrent = nullptr;
}

AudioSystem* AudioSystem::Current() { return gCurrent; }

std::unique_ptr<AudioBackend> AudioSystem::CreateBackend(bool headless) {
    if (headless) return std::make_unique<NullAudioBackend>();
    std::string error;
    if (auto sdl = SdlMixerBackend::Open(error)) return sdl;
    Log::Warning("no sound device (" + error + "): the game goes on without sound");
    return std::make_unique<NullAudioBackend>();
}

void AudioSystem::PrepareBackend(bool headless) {
    std::string ignored;  // CreateBackend says why, if it comes to that
    // Only the library is loaded here; the device is left to CreateBackend.
    if (!headless) MixerLibrary::Get(ignored);
}

NullAudioBackend* AudioSystem::nullBackend() { return dynamic_cast<NullAudioBackend*>(_backend.get()); }

void AudioSystem::Track(AudioSource& source) {
    // The flag keeps a source in the list once, however many voices it starts.
    if (source._tracked) return;
    source._tracked = true;
    _sources.push_back(&source);
}

void AudioSystem::Untrack(AudioSource& source) {
    auto it = std::find(_sources.begin(), _sources.end(), &source);
    if (it == _sources.end()) return;
    // Erasing here would shift the elements under the running loop.
    if (_iterating) *it = nullptr;
    else _sources.erase(it);
}

void AudioSystem::RefreshVolumes() {
    _iterating = true;
    for (AudioSource* s : _sources)
        if (s) s->ApplyVolumes();
    _iterating = false;
}

void AudioSystem::EndOfFrame() {
    // The backend advances first, so a voice that ends in this update is dropped in the same
    // frame.
    _backend->Update(Time::unscaledDeltaTime());
    _iterating = true;
    for (AudioSource*& s : _sources) {
        if (s && !s->DropEnded()) {
            // Cleared along with the entry; left set, it would make Track ignore the source's next
            // voice.
            s->_tracked = false;
            s = nullptr;
        }
    }
    _iterating = false;
    std::erase(_sources, nullptr);
}

}  // namespace engine
