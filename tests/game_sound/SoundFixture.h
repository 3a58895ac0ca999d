#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/sound/SoundGameManager.h"
#include "game/sound/SoundSFXGame2D.h"
#include "support/TestRuntime.h"

namespace test {

// The sound types every test scene's crate carries.
inline const char* kCrateTypes = R"([
    {"typeSound": "Hit", "listSound": [{"aC": "sounds/coin.json", "volume": 0.5}]},
    {"typeSound": "Hum", "isLoop": true, "listSound": [{"aC": "sounds/swing_whoosh.json", "volume": 0.6}]},
    {"typeSound": "Sparkle", "listSound": [{"aC": "sounds/star.json"}, {"aC": "sounds/pickup.json"}]},
    {"typeSound": "Sparkle", "listSound": [{"aC": "sounds/button_click.json"}, {"aC": "sounds/purchase.json"}]},
    {"typeSound": "Blank", "listSound": [{"volume": 1}]},
    {"typeSound": "BlankLoop", "isLoop": true, "listSound": [{}]},
    {"typeSound": "Default"}
])";

// A headless runtime on the null audio backend with a fresh preferences store, and a scene of
// a camera at the origin, the volume store and a crate with a sound player.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
        game::SoundGameManager::Instance = nullptr;
        engine::AudioMixer::ResetToDefaults();
        rt->AddSystem(&audio);
    }
    void TearDown() override {
        rt.runtime.reset();
        engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
        engine::AudioMixer::ResetToDefaults();
    }

    // The store first, so that it exists when the players are enabled.
    // extraObjects: more root objects, written as JSON objects separated by commas.
    static std::string SceneText(bool withStore = true, const std::string& extraObjects = "") {
        return std::string(R"({"objects": [)") +
               (withStore ? R"({"name": "Sound", "components": [{"type": "SoundGameManager"}]},)" : "") +
               R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
                  {"name": "Crate", "components": [{"type": "SoundSFXGame2D", "_rangeSound": 10,
                   "_listTypeSound": )" + kCrateTypes + "}]}" +
               (extraObjects.empty() ? "" : "," + extraObjects) + "]}";
    }
    bool Load(const std::string& text = SceneText(), const char* name = "Level") {
        return rt->LoadSceneFromJson(engine::Json::parse(text), name);
    }

    game::SoundSFXGame2D& crate() {
        return *rt->activeScene().Find("Crate")->GetComponent<game::SoundSFXGame2D>();
    }
    game::SoundGameManager& store() { return *game::SoundGameManager::Instance; }
    void MoveCamera(float x, float y) { rt->activeScene().Find("Main Camera")->transform().SetPosition({x, y, -10}); }

    engine::NullAudioBackend& backend() { return *audio.nullBackend(); }
    const std::vector<engine::NullVoice>& playing() { return backend().Playing(); }
    // The one playing voice of a clip; nullptr when none or several play.
    const engine::NullVoice* Voice(const std::string& clip) {
        auto voices = backend().PlayingOf(clip);
        return voices.size() == 1 ? voices.front() : nullptr;
    }

    TestRuntime rt{engine::Project::Default(), SKYLINE_TEST_ASSETS, 7};
    engine::AudioSystem audio{std::make_unique<engine::NullAudioBackend>()};
};

}  // namespace test
