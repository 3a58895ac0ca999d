#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include "engine/core/Log.h"

using engine::AudioSystem;
using engine::SdlMixerBackend;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (_old.empty()) unsetenv(_name);
        else setenv(_name, _old.c_str(), 1);
    }

private:
    const char* _name;
    std::string _old;
};

TEST(SdlMixerBackendTest, PlaysStopsAndDecodesEachClipOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto backend = SdlMixerBackend::Open(error);
    ASSERT_NE(backend, nullptr) << error;
    auto clip = test::MakeClip("tone", 0.5f);

    // Looping, so nothing ends on its own while the test looks.
    const engine::VoiceId first = backend->Start(*clip, 0.5f, true, false);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(backend->IsPlaying(first));
    backend->SetVolume(first, 0.2f);
    backend->Stop(first);
    EXPECT_FALSE(backend->IsPlaying(first));

    // The freed channel goes to the next voice; the old id must not reach it.
    const engine::VoiceId second = backend->Start(*clip, 1.0f, true, false);
    backend->Stop(first);
    EXPECT_TRUE(backend->IsPlaying(second));
    EXPECT_EQ(backend->cachedClipCount(), 1);

    // More voices than the channels it opened with: it allocates more.
    std::vector<engine::VoiceId> voices;
    const int start = backend->channelCount();
    for (int i = 0; i < start + 8; ++i) voices.push_back(backend->Start(*clip, 0.1f, true, false));
    for (engine::VoiceId v : voices) EXPECT_TRUE(backend->IsPlaying(v));
    EXPECT_GT(backend->channelCount(), start);
    EXPECT_FALSE(backend->IsPlaying(0));

    std::string again;
    EXPECT_EQ(SdlMixerBackend::Open(again), nullptr) << "one device at a time";
    EXPECT_FALSE(again.empty());
}

TEST(SdlMixerBackendTest, MusicStreamsFromTheClipOneAtATime) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto backend = SdlMixerBackend::Open(error);
    ASSERT_NE(backend, nullptr) << error;
    auto menu = test::MakeClip("menu", 0.5f, true);
    auto play = test::MakeClip("play", 0.5f, true);
    auto blip = test::MakeClip("blip", 0.25f);

    const engine::VoiceId first = backend->Start(*menu, 0.5f, true, false);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(backend->IsPlaying(first));
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_EQ(backend->cachedClipCount(), 0) << "music is not decoded into a chunk";
    EXPECT_EQ(backend->heldBytes(), 0u);
    EXPECT_EQ(backend->heldCount(), 0);

    // An effect is decoded once into the device's format, beside the music.
    const engine::VoiceId effect = backend->Start(*blip, 1.0f, true, false);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    EXPECT_EQ(backend->heldBytes(), blip->pcm().samples.size() * static_cast<size_t>(channels) * SDL_AUDIO_BITSIZE(format) / 8);
    EXPECT_EQ(backend->heldCount(), 1);
    EXPECT_TRUE(backend->IsPlaying(effect));
    EXPECT_TRUE(backend->IsPlaying(first));

    // Another music takes the stream over; the old id controls nothing any more.
    const engine::VoiceId second = backend->Start(*play, 1.0f, true, false);
    ASSERT_NE(second, 0u);
    EXPECT_FALSE(backend->IsPlaying(first));
    EXPECT_TRUE(backend->IsPlaying(second));
    backend->Stop(first);
    backend->SetVolume(first, 0.0f);
    EXPECT_TRUE(backend->IsPlaying(second));
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    backend->SetVolume(second, 0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    backend->Stop(second);
    EXPECT_FALSE(backend->IsPlaying(second));
    EXPECT_TRUE(backend->IsPlaying(effect)) << "stopping the music leaves the effects alone";

    // The stream keeps its samples: the clip may go while its music plays.
    const engine::VoiceId orphan = backend->Start(*menu, 1.0f, true, false);
    menu.reset();
    SDL_Delay(50);
    EXPECT_TRUE(backend->IsPlaying(orphan));

    // Music that does not loop ends by itself.
    auto jingle = test::MakeClip("jingle", 0.05f, true);
    const engine::VoiceId once = backend->Start(*jingle, 1.0f, false, false);
    ASSERT_NE(once, 0u);
    for (int i = 0; i < 200 && backend->IsPlaying(once); ++i) SDL_Delay(10);
    EXPECT_FALSE(backend->IsPlaying(once));
}

// Closing the device would sleep two buffers at every quit: it outlives its backend, and the next
// backend takes it over in the state a newly opened one has.
TEST(SdlMixerBackendTest, TheDeviceOutlivesItsBackendAndTheNextStartsAfresh) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto clip = test::MakeClip("tone", 0.5f);
    auto music = test::MakeClip("menu", 0.5f, true);
    std::string error;
    int firstChannels = 0;
    {
        auto backend = SdlMixerBackend::Open(error);
        ASSERT_NE(backend, nullptr) << error;
        firstChannels = backend->channelCount();
        for (int i = 0; i < firstChannels + 4; ++i) backend->SetVolume(backend->Start(*clip, 0.1f, true, false), 0.1f);
        backend->Start(*music, 0.2f, true, false);
        ASSERT_GT(backend->channelCount(), firstChannels);
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the device was closed";
    EXPECT_EQ(Mix_Playing(-1), 0) << "a freed chunk still plays";
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "the freed music still plays";

    auto next = SdlMixerBackend::Open(error);
    ASSERT_NE(next, nullptr) << error;
    EXPECT_EQ(next->channelCount(), firstChannels);
    EXPECT_EQ(Mix_AllocateChannels(-1), firstChannels);
    for (int c = 0; c < firstChannels; ++c) EXPECT_EQ(Mix_Volume(c, -1), MIX_MAX_VOLUME) << "channel " << c;
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    const engine::VoiceId voice = next->Start(*clip, 1.0f, true, false);
    EXPECT_TRUE(next->IsPlaying(voice));
    std::string again;
    EXPECT_EQ(SdlMixerBackend::Open(again), nullptr) << "one backend at a time";
}

TEST(SdlMixerBackendTest, WithoutADeviceTheSystemWarnsOnceAndGoesOnSilent) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    auto backend = AudioSystem::CreateBackend(false);
    engine::Log::SetQuiet(false);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->name(), "null");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // The game plays on: sources talk to the null backend.
    test::TestRuntime rt;
    AudioSystem audio(std::move(backend));
    rt->AddSystem(&audio);
    auto clip = test::MakeClip("tone", 0.5f);
    auto* source = rt.Make("Radio")->AddComponent<engine::AudioSource>();
    source->SetClip(clip.get());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    rt.Frames(3);
}

TEST(SdlMixerBackendTest, HeadlessRunsGetTheNullBackendWithoutTryingADevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::LogCapture log;
    EXPECT_EQ(AudioSystem::CreateBackend(true)->name(), "null");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
