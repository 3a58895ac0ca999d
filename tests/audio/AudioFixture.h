#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "support/TestRuntime.h"

namespace test {

// A clip made in code: a quiet 440 Hz tone of the given length.
inline std::unique_ptr<engine::AudioClip> MakeClip(const std::string& name, float seconds, bool isMusic = false) {
    engine::PcmBuffer pcm;
    const size_t count = static_cast<size_t>(seconds * static_cast<float>(pcm.sampleRate));
    pcm.samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        pcm.samples[i] = static_cast<int16_t>(3000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(i) / pcm.sampleRate));
    std::string error;
    auto clip = engine::AudioClip::FromPcm(std::move(pcm), isMusic, name, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// A runtime with an audio system on the null backend, so tests can read what would have played.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AudioMixer::ResetToDefaults();
        audio = std::make_unique<engine::AudioSystem>(std::make_unique<engine::NullAudioBackend>());
        rt->AddSystem(audio.get());
    }
    void TearDown() override {
        rt.runtime.reset();
        audio.reset();
        engine::AudioMixer::ResetToDefaults();
        engine::Time::SetTimeScale(1.0f);
    }

    engine::NullAudioBackend& backend() { return *audio->nullBackend(); }
    // The playing voice of a clip; nullptr when none or more than one plays.
    const engine::NullVoice* Voice(const std::string& clip) {
        auto voices = backend().PlayingOf(clip);
        return voices.size() == 1 ? voices.front() : nullptr;
    }
    engine::AudioSource* MakeSource(const char* name = "Speaker", engine::GameObject* parent = nullptr) {
        return rt.Make(name, parent)->AddComponent<engine::AudioSource>();
    }

    TestRuntime rt;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::AudioClip> hum = MakeClip("hum", 2.0f);
    std::unique_ptr<engine::AudioClip> blip = MakeClip("blip", 0.5f);
};

}  // namespace test
