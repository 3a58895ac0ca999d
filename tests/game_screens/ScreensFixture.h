#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "support/TestRuntime.h"

namespace test {

// The scene names the screens and menus load; no files behind them, so a switch stays pending.
inline engine::Project ProjectWithGameScenes() {
    engine::Project p = engine::Project::Default();
    for (const char* name : {"Menu Game", "Scenes Loading Level", "Game Endless"}) p.scenes.push_back({name, "scenes/none.json"});
    return p;
}

// The objects that live for the whole run, as the first scene brings them.
inline constexpr const char* kManagers =
    R"({"name": "Managers", "components": [{"type": "GameManager"}, {"type": "LoadingScenes"}, {"type": "SoundGameManager"}]})";

// A runtime with an in-memory save, the UI and the input, for scenes built from the shipped templates.
class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() {
        engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
        game::GameManager::gameStatus = game::GameStatus::MenuGame;
        game::GameManager::stypeGamePlay = game::StypeGamePlay::EndLess;
        rt->AddSystem(&ui);
        ui.SetScreenSize(1920, 1080);
        input.SetOutputSize(1920, 1080);
    }
    ~ScreensTest() override {
        if (rt.runtime) rt->RemoveSystem(&ui);
    }

    void Load(const std::string& objects) {
        ASSERT_TRUE(rt->LoadSceneFromJson(engine::Json::parse(R"({"objects": [)" + objects + "]}"), "Test"));
    }
    engine::GameObject* Find(const std::string& path) const {
        engine::GameObject* go = rt.runtime->activeScene().Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    bool Shown(const std::string& path) const {
        const engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        const engine::GameObject* go = Find(path);
        const auto* label = go ? go->GetComponent<engine::Text>() : nullptr;
        return label ? label->text() : "<no label>";
    }
    engine::Image* ImageOf(const std::string& path) const {
        const engine::GameObject* go = Find(path);
        return go ? go->GetComponent<engine::Image>() : nullptr;
    }
    // Presses a button of a screen the way a finger would end up doing: through its wiring.
    void Press(const std::string& path) {
        const engine::GameObject* go = Find(path);
        auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(go->activeInHierarchy()) << path << " is not shown";
        button->Click();
    }
    void Key(const char* name) {
        input.InjectKey(name, true);
        input.DispatchQueued();
        input.InjectKey(name, false);
        input.DispatchQueued();
    }
    // The asset path of the sprite an image shows, or "" for none.
    std::string SpriteOf(const std::string& path) const {
        const engine::Image* image = ImageOf(path);
        return image && image->sprite() ? image->sprite()->assetPath() : std::string();
    }

    TestRuntime rt{ProjectWithGameScenes()};
    engine::Input input;
    engine::UiSystem ui{&input};
};

}  // namespace test
