// Renders sound descriptions to WAV files for listening, and prints their length and levels.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"

namespace {

// Silence has no finite level, so zero maps to minus infinity without calling log10. A level of
// 0.5 gives about -6.0.
double Decibels(double level) { return level > 0.0 ? 20.0 * std::log10(level) : -INFINITY; }

void PrintLevels(const std::filesystem::path& file, const engine::PcmBuffer& pcm) {
    double peak = 0.0;
    double sum = 0.0;
    for (int16_t sample : pcm.samples) {
        // Dividing by 32768 maps the lowest 16-bit sample to exactly -1, so full scale reads as 0
        // dBFS.
        const double value = sample / 32768.0;
        peak = std::max(peak, std::abs(value));
        sum += value * value;
    }
    // The test keeps an empty buffer from dividing zero by zero; it prints as silence instead.
    const double rms = pcm.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(pcm.samples.size()));
    std::printf("%-24s %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", file.stem().string().c_str(), pcm.Seconds(),
                Decibels(peak), Decibels(rms));
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in its error state, where write does nothing, so this test
    // reports that case too.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Render Skyline Swing sound files (.json) to .wav"};
    std::vector<std::filesystem::path> inputs;
    std::filesystem::path outDir;
    int loops = 1;
    app.add_option("sounds", inputs, "Sound files to render")->required()->check(CLI::ExistingFile);
    app.add_option("-o,--out-dir", outDir, "Write NAME.wav here (otherwise only print levels)");
    app.add_option("-l,--loops", loops, "Repeat music this many times in the WAV, to hear the seam")
        ->check(CLI::Range(1, 16));
    // The macro itself returns from main on bad arguments or --help.
    CLI11_PARSE(app, argc, argv);

    int failures = 0;
    for (const auto& input : inputs) {
        engine::SynthResult result = engine::SynthesizeSoundFile(input);
        if (!result.pcm) {
            ++failures;  // the error is already in the log
            continue;
        }
        PrintLevels(input, *result.pcm);
        if (outDir.empty()) continue;
        // Repeats go into a copy, because a vector may not insert its own range into itself. With
        // loops at 3, two passes are added to the first. The levels printed above describe a
        // single pass.
        engine::PcmBuffer repeated = *result.pcm;
        for (int i = 1; i < loops; ++i)
            repeated.samples.insert(repeated.samples.end(), result.pcm->samples.begin(), result.pcm->samples.end());
        const auto path = outDir / (input.stem().string() + ".wav");
        const std::vector<uint8_t> bytes = engine::EncodeWav(repeated);
        if (bytes.empty() || !WriteFile(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
