#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "MapPaths.h"
#include "RunFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer2D.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "tools/autoplay/AutoplayBot.h"

namespace map = test::map;

namespace test {
namespace {

// Where the pictures go: $SKYLINE_SCREENSHOT_DIR to keep them, else a scratch folder.
std::filesystem::path LevelShotFolder() {
    if (const char* dir = std::getenv("SKYLINE_SCREENSHOT_DIR"); dir && *dir) return dir;
    return std::filesystem::path(::testing::TempDir()) / "skyline-level-looks";
}

// How many distinct colours a picture shows, coarsely: a blank or half-drawn frame has few.
int Colours(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return 0;
    std::vector<bool> seen(4096, false);
    int count = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; y += 3)
        for (int x = 0; x < rgba->w; x += 3) {
            const std::uint8_t* p = bytes + y * rgba->pitch + x * 4;
            const int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            if (!seen[static_cast<size_t>(key)]) seen[static_cast<size_t>(key)] = true, ++count;
        }
    SDL_FreeSurface(rgba);
    return count;
}

class LevelLooks : public GameRun {
protected:
    void Shoot(const std::string& name) {
        const auto file = LevelShotFolder() / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        bool saved = false;
        host->renderer()->RequestScreenshot(file, [&](bool ok) { saved = ok; });
        Frames(1);
        ASSERT_TRUE(saved) << file;
        EXPECT_GT(Colours(file), 40) << file << " looks empty";
    }
};

// The level mode as a player sees it: the map, a board, the dialog, the car at the start, a
// moment of play and the finish screen with a gift opened.
TEST_F(LevelLooks, MapBoardCarPlayAndFinish) {
    StartGame({.prefs = std::nullopt, .width = 1280, .height = 720, .draw = true});
    game::GameManager::Instance->PlussGold(120);
    Tap(map::kLevels);
    Frames(1);
    Shoot("map");
    Tap(map::City("Harbor"));
    Shoot("buy-city");
    Tap(map::kBuyYes);
    Shoot("buy-city-short");
    Tap(map::kBuyNo);
    Tap(map::City("Maple"));
    Shoot("board");
    Tap(map::Level("Maple", 1));
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == "Maple 1"; }, 60));
    Frames(2);
    Tap(paths::kSon);
    Frames(20);
    Shoot("car");
    tools::AutoplayBot bot(host->input(), host->ui());
    host->SetBeforeFrame([&](tools::GameHost&) { bot.Step(); });
    Frames(60 * 5);
    Shoot("mid-run");
    host->SetBeforeFrame(nullptr);
    host->input().InjectPointerUp(tools::AutoplayBot::kPanelFinger, {0, 0});
    Frames(1);
    // The finish itself is the flow test's business: here only its look.
    game::GameLevelManager::Instance->GameFinish();
    Frames(1);
    Tap(map::Gift(2));
    Frames(20);
    Shoot("finish");
}

}  // namespace
}  // namespace test
