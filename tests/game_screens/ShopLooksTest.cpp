/*
 * Draws the shop over a running level at a landscape and a portrait size and saves each picture as
 * a PNG. The test starts its own headless host, loads the scene, damages the player and hands out
 * gold, then opens the shop and captures a frame. It asserts that the picture was saved and leaves
 * the look itself to whoever opens the file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScreensFixture.h"
#include "engine/render/Renderer2D.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"
#include "tools/host/GameHost.h"

namespace {

// The shop over a level's sky, as the player sees it with some gold and a little health lost.
std::string Objects() {
    // The list has no enclosing brackets; the test adds them when it parses the JSON. Both entries
    // of _listDisplayGame refer to prefabs by the names given under Canvas.
    return std::string(test::kManagers) + R"(,
      {"name": "Camera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 4.5, "backgroundColor": "#9fd8f2"}],
       "children": [{"name": "Sky", "position": [0, 0, 10], "scale": [1.6, 2.7],
         "components": [{"type": "SpriteRenderer", "sprite": "sprites/backdrop/sky.svg", "sortingLayer": "Background"}]}]},
      {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5}]},
      {"name": "Player", "components": [{"type": "PlayerProperty", "_hp": 100}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1920, 1080],
          "matchWidthOrHeight": 0.5},
        {"type": "DisplayLevelManager", "_listDisplayGame": [{"ref": "Canvas/ButtonPlay"}, {"ref": "Canvas/Shop"}]}],
       "children": [
        {"prefab": "prefabs/screens/button_play.json", "name": "ButtonPlay"},
        {"prefab": "prefabs/screens/shop.json", "name": "Shop"}]})";
}

// Pictures go to the folder named by the environment variable when it is set, otherwise to a
// folder below the test's temporary directory.
std::filesystem::path ShotFolder() {
    if (const char* dir = std::getenv("SKYLINE_SCREENSHOT_DIR")) return dir;
    return std::filesystem::path(::testing::TempDir()) / "skyline-shop-looks";
}

class ShopLooks : public ::testing::TestWithParam<std::array<int, 2>> {};

TEST_P(ShopLooks, TheShopDrawsOverTheLevel) {
    tools::HostOptions options;
    options.headless = true;
    options.inMemoryPrefs = true;
    options.drawHeadless = true;
    options.ads = "off";
    options.scene = "Demo";
    options.width = GetParam()[0];
    options.height = GetParam()[1];
    tools::GameHost host(options);
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(host.runtime().LoadSceneFromJson(engine::Json::parse("{\"objects\": [" + Objects() + "]}"), "Looks"));
    host.Frame();
    auto* level = game::GameLevelManager::Instance;
    ASSERT_NE(level, nullptr);
    // The level has to be playing first, as the shop does not open from every state; ShopTest
    // shows it staying shut during Result.
    level->EventONPlayingGame();
    // Leaves 75 of 100 health, because the shop does not sell health to an unhurt player.
    game::PlayerProperty::Instance->TakeDamage(25);
    level->PlussGold(65);  // health and bullets, power and magnet; not a life
    level->EventONShopGame();
    // Gives the opened shop a frame to bring its goods up to date before the captured one.
    host.Frame();
    const auto file = ShotFolder() / ("shop-" + std::to_string(GetParam()[0]) + "x" + std::to_string(GetParam()[1]) + ".png");
    std::filesystem::create_directories(file.parent_path());
    bool saved = false;
    // The callback sets a local variable, so the following Frame must both take the picture and
    // report back before saved is checked.
    host.renderer()->RequestScreenshot(file, [&](bool ok) { saved = ok; });
    host.Frame();
    EXPECT_TRUE(saved) << file;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShopLooks, ::testing::Values(std::array<int, 2>{1280, 720}, std::array<int, 2>{720, 1280}));

}  // namespace
