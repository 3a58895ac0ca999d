/*
 * Checks how sounds are loaded from asset files and how JSON data reaches an AudioSource. A good
 * sound file gives one shared clip, a broken one gives null and an error naming it, and a scene
 * that refers to a broken one is refused. Settings from scene files and calls made through the
 * type registry are followed to the voice on the null backend, where loop and volume can be read.
 * The tests for broken files write their own project folder first and only then start a runtime on
 * it.
 */
#include <gtest/gtest.h>

#include <string>

#include "AudioFixture.h"
#include "core/AssetFixture.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::Json;

namespace {

class AudioClipTest : public test::AudioFixture {};

TEST_F(AudioClipTest, ShippedSoundsLoadOnceWithTheirLengthSamplesAndKind) {
    std::string error;
    AudioClip* coin = rt->assets().Load<AudioClip>("sounds/coin.json", error);
    ASSERT_NE(coin, nullptr) << error;
    // The length is only bounded here; it is tied to the sample count further down.
    EXPECT_GT(coin->length(), 0.1f);
    EXPECT_LT(coin->length(), 2.0f);
    EXPECT_FALSE(coin->isMusic());
    EXPECT_FALSE(coin->loopHint());
    EXPECT_EQ(coin->pcm().channels, 1);
    EXPECT_EQ(coin->pcm().sampleRate, 44100);
    // Samples are 16 bits wide, so two bytes each.
    EXPECT_EQ(coin->sampleBytes(), coin->pcm().samples.size() * 2);
    // Samples divided by the rate give seconds only because the clip is mono, which was checked
    // above.
    EXPECT_NEAR(static_cast<float>(coin->pcm().samples.size()) / 44100.0f, coin->length(), 1e-4f);
    EXPECT_EQ(coin->assetPath(), "sounds/coin.json");
    // The same pointer, not just an equal clip: the second load must return the first one's
    // object.
    EXPECT_EQ(rt->assets().Load<AudioClip>("sounds/coin.json", error), coin) << "loaded once";

    AudioClip* music = rt->assets().Load<AudioClip>("sounds/music_menu.json", error);
    ASSERT_NE(music, nullptr) << error;
    EXPECT_TRUE(music->isMusic());
    EXPECT_TRUE(music->loopHint());
    EXPECT_NEAR(music->length(), 10.67f, 0.05f);
}

// One broken asset. A null text means the file is not written at all, which differs from an empty
// text, where the file exists but holds nothing.
struct BrokenCase {
    const char* path;
    const char* text;       // written under the folder unless null
    const char* mentions;   // a part of the error besides the path
};

class BrokenClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The errors are expected, so they are kept out of the output. The setting is global,
        // which is why TearDown turns it off again.
        engine::Log::SetQuiet(true);
        // Names a scene file that is not written here; a test that loads Room has to write it.
        folder.Write("project.json", R"({"scenes": [{"name": "Room", "file": "scenes/room.json"}]})");
    }
    void TearDown() override { engine::Log::SetQuiet(false); }
    test::AssetFolder folder;
};

TEST_F(BrokenClipTest, ABrokenSoundIsALoadErrorNamingTheFile) {
    // Each row fails for a different reason: cut-off JSON, a wrong value reported by its place in
    // the document, an empty file, no file, a valid file outside sounds/, and a file in the right
    // folder that is not a sound description.
    const BrokenCase cases[] = {
        {"sounds/garbled.json", "{\"kind\": \"effect\", ", "not valid JSON"},
        {"sounds/sawtooth.json",
         R"({"kind": "effect", "layers": [{"wave": "sawtooth", "freq": 440}]})", "/layers/0/wave"},
        {"sounds/empty.json", "", "not valid JSON"},
        {"sounds/missing.json", nullptr, "names no file"},
        {"prefabs/crate.json", R"({"root": {"name": "Crate"}})", "under sounds/"},
        {"sounds/coin.wav", "RIFF", "not a sound file"},
    };
    for (const BrokenCase& c : cases)
        if (c.text) folder.Write(c.path, c.text);
    test::TestRuntime rt(std::nullopt, folder.root);
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.path);
        // New for each row, so a message left by an earlier one cannot satisfy the checks.
        std::string error;
        EXPECT_EQ(rt->assets().Load<AudioClip>(c.path, error), nullptr);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST_F(BrokenClipTest, ASceneNamingABrokenSoundIsNotLoadedAndSaysWhichFile) {
    folder.Write("sounds/garbled.json", "{ nope");
    folder.Write("scenes/room.json", R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "sounds/garbled.json"}]}]})");
    test::TestRuntime rt(std::nullopt, folder.root);
    // Must exist before the load, as it is read for what the load logs. The log should give both
    // the broken file and the field of the scene that named it.
    engine::LogCapture log;
    EXPECT_FALSE(rt->LoadSceneNow("Room"));
    EXPECT_TRUE(log.Contains("sounds/garbled.json", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("components[0].clip", engine::LogLevel::Error));
    rt.Frames(1);  // and the runtime goes on
}

TEST_F(AudioClipTest, SceneFilesSetEveryFieldOfAnAudioSource) {
    AudioMixer::SetGroupVolume("SFX", 0.5f);
    const Json scene = Json::parse(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "sounds/coin.json", "loop": true, "volume": 0.5,
         "playOnAwake": true, "outputAudioMixerGroup": "SFX"}]}]})");
    ASSERT_TRUE(rt->LoadSceneFromJson(scene, "Room"));
    auto* source = rt->activeScene().Find("Radio")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->outputAudioMixerGroup(), &AudioMixer::SFX());
    EXPECT_TRUE(source->isPlaying()) << "played on awake";
    // Voice gives null unless exactly one voice of the clip plays, so this also rules out a second
    // start.
    const engine::NullVoice* voice = Voice("sounds/coin.json");
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->loop);
    // Source volume 0.5 times the SFX group's 0.5, with Master at its default.
    EXPECT_FLOAT_EQ(voice->volume, 0.25f);
}

TEST_F(AudioClipTest, AnUnknownMixerGroupIsASceneErrorListingTheGroups) {
    engine::LogCapture log;
    // Keeps the expected error out of the output; the capture still receives it.
    engine::Log::SetQuiet(true);
    const Json scene = Json::parse(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "outputAudioMixerGroup": "Voices"}]}]})");
    EXPECT_FALSE(rt->LoadSceneFromJson(scene, "Room"));
    EXPECT_TRUE(log.Contains("unknown mixer group 'Voices' (one of: Master, SFX, Music)", engine::LogLevel::Error));
    engine::Log::SetQuiet(false);
}

TEST_F(AudioClipTest, ItsOperationsAreCallableFromDataWithAClipOrAGroupName) {
    const Json scene = Json::parse(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "sounds/coin.json", "loop": true}]}]})");
    ASSERT_TRUE(rt->LoadSceneFromJson(scene, "Room"));
    auto* source = rt->activeScene().Find("Radio")->GetComponent<AudioSource>();
    const engine::TypeInfo* type = engine::Registry::Get().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    // What a bound event does with a fixed argument: parse it as the parameter's type, then call.
    const auto call = [&](const char* method, const Json& arg) {
        const engine::MethodInfo* m = type->FindMethod(method);
        ASSERT_NE(m, nullptr) << method;
        // Declared outside the parsing block because invoke gets a pointer to it.
        std::any value;
        if (!arg.is_null()) {
            // Parsing needs the assets, since a clip argument is given as a path and has to be
            // turned into a loaded clip.
            engine::LoadContext ctx(rt->assets());
            ASSERT_TRUE(m->parseArg(arg, value, ctx)) << method;
        }
        m->invoke(*source, arg.is_null() ? nullptr : &value);
    };
    AudioMixer::SetGroupVolume("Music", 0.5f);
    call("SetOutputAudioMixerGroup", "Music");
    call("Play", nullptr);
    ASSERT_NE(Voice("sounds/coin.json"), nullptr);
    EXPECT_FLOAT_EQ(Voice("sounds/coin.json")->volume, 0.5f);
    call("PlayOneShot", "sounds/star.json");
    EXPECT_NE(Voice("sounds/star.json"), nullptr);
    // Source volume 0.5 times the Music group's 0.5 gives 0.25, and it reaches the voice that is
    // already playing.
    call("SetVolume", 0.5);
    EXPECT_FLOAT_EQ(Voice("sounds/coin.json")->volume, 0.25f);
    call("Stop", nullptr);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
