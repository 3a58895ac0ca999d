#include "engine/audio/AudioClip.h"

#include <fstream>
#include <sstream>

#include "engine/audio/Wav.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/JsonRead.h"

namespace engine {
namespace {

constexpr std::string_view kSoundsFolder = "sounds/";

// The synthesiser only hands back samples; the kind decides whether the clip is a loop.
bool ReadIsMusic(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<Json> doc = ParseJson(text.str(), error);
    return doc && doc->is_object() && doc->contains("kind") && (*doc)["kind"] == "music";
}

std::unique_ptr<Asset> LoadAudioClip(AssetDatabase&, const std::filesystem::path& file, std::string_view relative,
                                     std::string& error) {
    if (relative.substr(0, kSoundsFolder.size()) != kSoundsFolder) {
        error = "'" + ShownInput(relative) + "' is not a sound: sounds live under sounds/";
        return nullptr;
    }
    SynthResult result = SynthesizeSoundFile(file);
    if (!result.pcm) {
        // The synthesiser names the full path; the scene error should name the asset as written.
        const std::string prefix = file.string() + ": ";
        const std::string detail =
            result.error.compare(0, prefix.size(), prefix) == 0 ? result.error.substr(prefix.size()) : result.error;
        error = std::string(relative) + ": " + detail;
        return nullptr;
    }
    return AudioClip::FromPcm(std::move(*result.pcm), ReadIsMusic(file), std::string(relative), error);
}

[[maybe_unused]] const bool clipLoader = [] {
    AssetDatabase::RegisterLoader(typeid(AudioClip), "sound", {".json"}, LoadAudioClip);
    AssetDatabase::RegisterFolder("sounds/", typeid(AudioClip));
    AssetDatabase::RegisterFolder(std::string(kSoundsFolder), typeid(AudioClip));
    return true;
}();

}  // namespace

std::unique_ptr<AudioClip> AudioClip::FromPcm(PcmBuffer pcm, bool isMusic, std::string name, std::string& error) {
    std::vector<std::uint8_t> wav = EncodeWav(pcm);
    if (wav.empty()) {
        error = name + ": the samples cannot be made into a WAV";
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip(new AudioClip());
    clip->_length = pcm.Seconds();
    clip->_pcm = std::move(pcm);
    clip->_wav = std::move(wav);
    clip->_isMusic = isMusic;
    clip->_name = std::move(name);
    return clip;
}

}  // namespace engine
