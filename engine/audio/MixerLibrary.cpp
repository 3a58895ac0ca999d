/*
 * Loads SDL_mixer at run time and fills a table of its functions. Open tries file names in order
 * and accepts the first library that has every function in the table; Get runs Open once per
 * process and hands out that one result.
 */
#include "engine/audio/MixerLibrary.h"

#include <SDL_loadso.h>

#include <array>
#include <mutex>

namespace engine {
namespace {

// The name SDL_mixer 2's runtime package installs (no development package needed to play).
constexpr std::array<const char*, 2> kFiles{"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};

// Function is deduced from the table member, so the looked-up address takes the type declared in
// SDL_mixer's header. Only the first missing name is kept for the message.
template <class Function>
bool Find(void* object, const char* name, Function& out, std::string& missing) {
    out = reinterpret_cast<Function>(SDL_LoadFunction(object, name));
    if (!out && missing.empty()) missing = name;
    return out != nullptr;
}

}  // namespace

std::optional<MixerLibrary> MixerLibrary::Open(std::span<const char* const> files, std::string& error) {
    // Collects one reason per failed file, joined by "; ", and is cleared again if a later file
    // works.
    error.clear();
    for (const char* file : files) {
        void* object = SDL_LoadObject(file);
        if (!object) {
            error += (error.empty() ? "" : "; ") + std::string(SDL_GetError());
            continue;
        }
        MixerLibrary m;
        std::string missing;
        Find(object, "Mix_OpenAudio", m.OpenAudio, missing);
        Find(object, "Mix_AllocateChannels", m.AllocateChannels, missing);
        Find(object, "Mix_Volume", m.Volume, missing);
        Find(object, "Mix_VolumeMusic", m.VolumeMusic, missing);
        Find(object, "Mix_HaltChannel", m.HaltChannel, missing);
        Find(object, "Mix_HaltMusic", m.HaltMusic, missing);
        Find(object, "Mix_LoadWAV_RW", m.LoadWAV_RW, missing);
        Find(object, "Mix_LoadMUS_RW", m.LoadMUS_RW, missing);
        Find(object, "Mix_FreeChunk", m.FreeChunk, missing);
        Find(object, "Mix_FreeMusic", m.FreeMusic, missing);
        Find(object, "Mix_PlayChannel", m.PlayChannel, missing);
        Find(object, "Mix_PlayMusic", m.PlayMusic, missing);
        Find(object, "Mix_Playing", m.Playing, missing);
        Find(object, "Mix_PlayingMusic", m.PlayingMusic, missing);
        if (missing.empty()) {
            error.clear();
            return m;  // kept loaded: what it returns is used for the life of the process
        }
        error += (error.empty() ? "" : "; ") + std::string(file) + " has no " + missing;
        // The table's pointers into this library die here; m goes out of scope with them, and the
        // next file starts with a new table.
        SDL_UnloadObject(object);
    }
    return std::nullopt;
}

// A failure is remembered too: later calls do not try again but get nullptr and the same reason.
// The pointer stays valid because the static optional is never assigned after the first call.
const MixerLibrary* MixerLibrary::Get(std::string& error) {
    static std::once_flag once;
    static std::optional<MixerLibrary> library;
    static std::string why;
    std::call_once(once, [] { library = Open(kFiles, why); });
    error = why;
    return library ? &*library : nullptr;
}

}  // namespace engine
