/*
 * Turns a sound description into an AudioClip, taking the samples from the prepared cache when it
 * can and synthesising them otherwise. LoadAudioClip, registered with AssetDatabase during static
 * initialisation, keys the cache on the file's text; a miss or a refused entry runs the
 * synthesiser and stores what it made. Both paths end in FromPcm, which checks the samples, builds
 * the clip and adds it to the live counts that the destructor takes back.
 */
#include "engine/audio/AudioClip.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/audio/Wav.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/JsonRead.h"
#include "engine/core/PreparedCache.h"

namespace engine {
namespace {

constexpr std::string_view kSoundsFolder = "sounds/";

// The synthesiser only hands back samples; the kind decides whether the clip is a loop.
bool ReadIsMusic(const std::string& text) {
    // Text that does not parse, is no object or has no "kind" gives false, so the sound is a plain
    // effect.
    std::string error;
    const std::optional<Json> doc = ParseJson(text, error);
    return doc && doc->is_object() && doc->contains("kind") && (*doc)["kind"] == "music";
}

// A cache entry: rate, channels, whether it is music, then the samples, little-endian.
std::vector<std::uint8_t> EncodePcm(const PcmBuffer& pcm, bool isMusic) {
    // Twelve bytes of header plus two per sample: 100 samples make 212 bytes. DecodePcm reads the
    // same layout, so the two must change together.
    std::vector<std::uint8_t> out;
    out.reserve(12 + pcm.samples.size() * 2);
    for (std::uint32_t v : {static_cast<std::uint32_t>(pcm.sampleRate), static_cast<std::uint32_t>(pcm.channels),
                            static_cast<std::uint32_t>(isMusic)})
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    for (std::int16_t sample : pcm.samples) {
        // Unsigned first, so that the shift works on the bit pattern: -2 is 0xFFFE and is stored
        // as FE, FF.
        const auto u = static_cast<std::uint16_t>(sample);
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

// Refuses an entry that is too short, has half a sample at its end or holds header values out of
// range; the caller then synthesises the sound again. 212 bytes give (212 - 12) / 2 = 100 samples.
std::optional<PcmBuffer> DecodePcm(const std::vector<std::uint8_t>& bytes, bool& isMusic) {
    constexpr size_t kHead = 12;
    if (bytes.size() < kHead || (bytes.size() - kHead) % 2 != 0) return std::nullopt;
    auto u32 = [&](size_t at) {
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    PcmBuffer pcm;
    pcm.sampleRate = static_cast<int>(u32(0));
    pcm.channels = static_cast<int>(u32(4));
    isMusic = u32(8) == 1;
    // The flag must be exactly 0 or 1; any other value marks the entry as damaged.
    if (pcm.sampleRate < 1000 || pcm.sampleRate > 192000 || pcm.channels < 1 || pcm.channels > 2 || u32(8) > 1)
        return std::nullopt;
    pcm.samples.resize((bytes.size() - kHead) / 2);
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<std::int16_t>(bytes[kHead + 2 * i] | (bytes[kHead + 1 + 2 * i] << 8));
    return pcm;
}

std::unique_ptr<Asset> LoadAudioClip(AssetDatabase&, const std::filesystem::path& file, std::string_view relative,
                                     std::string& error) {
    if (relative.substr(0, kSoundsFolder.size()) != kSoundsFolder) {
        error = "'" + ShownInput(relative) + "' is not a sound: sounds live under sounds/";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Synthesis is the costly part of a sound; the samples depend only on the file and the code.
    PreparedCache& cache = PreparedCache::Shared();
    // The path is not part of the key: an edited file gets a new key, and files with equal text
    // share an entry.
    const auto key = PreparedCache::Key("synthesised sound").Add(text.str());
    if (auto known = cache.Read(key)) {
        bool isMusic = false;
        if (auto pcm = DecodePcm(*known, isMusic))
            return AudioClip::FromPcm(std::move(*pcm), isMusic, std::string(relative), error);
    }
    SynthResult result = SynthesizeSoundFile(file);
    const bool isMusic = ReadIsMusic(text.str());
    // Only a successful synthesis is stored, so a broken description is tried again on each load.
    if (result.pcm && cache.enabled()) cache.Write(key, EncodePcm(*result.pcm, isMusic));
    if (!result.pcm) {
        // The synthesiser names the full path; the scene error should name the asset as written.
        const std::string prefix = file.string() + ": ";
        // With the prefix "/a/sounds/x.json: ", the error "/a/sounds/x.json: no notes" is cut to
        // "no notes" and becomes "sounds/x.json: no notes" below. An error without the prefix is
        // kept whole.
        const std::string detail =
            result.error.compare(0, prefix.size(), prefix) == 0 ? result.error.substr(prefix.size()) : result.error;
        error = std::string(relative) + ": " + detail;
        return nullptr;
    }
    return AudioClip::FromPcm(std::move(*result.pcm), isMusic, std::string(relative), error);
}

// The initialiser runs for its side effect. Threads::Any lets loads run off the main thread, which
// is why the live counts are atomic.
[[maybe_unused]] const bool clipLoader = [] {
    AssetDatabase::RegisterLoader(typeid(AudioClip), "sound", {".json"}, LoadAudioClip, AssetDatabase::Threads::Any);
    AssetDatabase::RegisterFolder("sounds/", typeid(AudioClip));
    AssetDatabase::RegisterFolder(std::string(kSoundsFolder), typeid(AudioClip));
    return true;
}();

}  // namespace

std::unique_ptr<AudioClip> AudioClip::FromPcm(PcmBuffer pcm, bool isMusic, std::string name, std::string& error) {
    // The mixer reads the samples as a WAV; samples that cannot be one would fail only when played.
    if (WavHeader(pcm).empty()) {
        error = name + ": the samples cannot be made into a WAV";
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip(new AudioClip());
    // Read before the buffer is moved from, two lines down.
    clip->_length = pcm.Seconds();
    pcm.samples.shrink_to_fit();
    clip->_pcm = std::make_shared<const PcmBuffer>(std::move(pcm));
    clip->_isMusic = isMusic;
    clip->_name = std::move(name);
    gLiveCount.fetch_add(1, std::memory_order_relaxed);
    // Comes after _pcm is set, because sampleBytes() reads through it.
    gLiveBytes.fetch_add(clip->sampleBytes(), std::memory_order_relaxed);
    return clip;
}

AudioClip::~AudioClip() {
    // The counts were raised only for a clip with samples, and sampleBytes() needs them. A stream
    // holding sharedPcm() may keep the samples alive after they stop being counted.
    if (!_pcm) return;
    gLiveCount.fetch_sub(1, std::memory_order_relaxed);
    gLiveBytes.fetch_sub(sampleBytes(), std::memory_order_relaxed);
}

}  // namespace engine
