// The window as the game sees it: a resized run keeps its view's shape (bars around the world)
// while the UI takes the whole window, and F12 says on screen where the picture went.
#include <gtest/gtest.h>

#include <SDL_events.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RunFixture.h"
#include "engine/ads/AdLayout.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameManager.h"
#include "game/camera/ParallaxScroll.h"

namespace test {
namespace {

class WindowRun : public GameRun {};

TEST_F(WindowRun, AResizedRunKeepsItsShapeAndTheUiTakesTheWholeWindow) {
    struct Case {
        int startW, startH, toW, toH;
    };
    for (const Case& c : {Case{1280, 720, 720, 1280}, Case{720, 1280, 1280, 720}, Case{1280, 720, 1000, 600}}) {
        SCOPED_TRACE(std::to_string(c.startW) + "x" + std::to_string(c.startH) + " to " + std::to_string(c.toW) + "x" +
                     std::to_string(c.toH));
        StartGame({.prefs = std::nullopt, .width = c.startW, .height = c.startH});
        OpenEndlessFromTheMenu();
        ChooseSonAndPlay();
        ASSERT_FALSE(HasFatalFailure());
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const float size = camera->orthographicSize;
        const float limitRight = game::MainCamera::Instance->GetLimitRight() - camera->transform().position().x;

        auto* backend = dynamic_cast<engine::NullRenderBackend*>(&host->renderer()->backend());
        ASSERT_NE(backend, nullptr);
        backend->Resize(c.toW, c.toH);
        Frames(2);
        // The camera's rule holds: the same world is shown, in the shape the level started with.
        EXPECT_FLOAT_EQ(camera->orthographicSize, size);
        EXPECT_FLOAT_EQ(game::MainCamera::Instance->GetLimitRight() - camera->transform().position().x, limitRight);
        const engine::Camera::Viewport v = camera->ViewportIn(c.toW, c.toH);
        EXPECT_NEAR(v.width / v.height, static_cast<float>(c.startW) / c.startH, 0.01f);
        EXPECT_TRUE(v.width == static_cast<float>(c.toW) || v.height == static_cast<float>(c.toH)) << "not fitted";
        // The UI lays out on the whole window.
        host->ui().Layout();
        const engine::UiRect strip = ComponentOf<engine::RectTransform>("Level/Canvas/StatusBar/Strip")->pixelRect();
        EXPECT_FLOAT_EQ(strip.width, static_cast<float>(c.toW));
        EXPECT_FLOAT_EQ(strip.y, 0.0f);
        // A finger still lands on the pause button where it is drawn.
        Tap(paths::kPauseButton);
        EXPECT_EQ(game::GameManager::gameStatus, game::GameStatus::Pause);
        QuitGame();
    }
}

// The banner the menu asks for as it opens shows once it has loaded, and the menu lays out above
// it: no label or button under the strip. At both orientations.
TEST_F(WindowRun, TheMenuShowsItsBannerAndKeepsClearOfIt) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        StartGame({.prefs = std::nullopt, .width = w, .height = h, .draw = false, .ads = "sim"});
        ASSERT_FALSE(host->ads().BannerShowing()) << "no banner can have loaded yet";
        ASSERT_TRUE(FramesUntil([&] { return host->ads().BannerShowing(); }, 10 * 60)) << "the first banner never showed";
        Frames(1);
        host->ui().Layout();
        const float bannerTop = static_cast<float>(host->ads().Layout().banner.y);
        ASSERT_GT(bannerTop, h / 2.0f);
        for (const char* button : {"Sound", "RankingButton", "Privacy", "MoreGames", "Reset"}) {
            const std::string label = std::string("Canvas/MainMenu/") + button + "/Label";
            EXPECT_LE(ComponentOf<engine::RectTransform>(label)->pixelRect().yMax(), bannerTop + 0.5f) << label;
        }
        // And it still works by touch above the banner.
        Tap(paths::kRankingButton);
        EXPECT_TRUE(Shown(paths::kRanking));
        QuitGame();
    }
}

// The far city slides by slower than the near city, and both slower than the roofs; the sky stays.
TEST_F(WindowRun, TheBackdropHasDepth) {
    StartGame();
    OpenEndlessFromTheMenu();
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    const auto screenX = [&](const char* path) {
        return Find(path)->transform().position().x - engine::Camera::main()->transform().position().x;
    };
    const char* layers[] = {"Level/Camera/Sky", "Level/Camera/CityFar", "Level/Camera/CityNear"};
    float before[3];
    for (int i = 0; i < 3; ++i) before[i] = screenX(layers[i]);
    const float cameraBefore = engine::Camera::main()->transform().position().x;
    Swing(60, 30);
    ASSERT_FALSE(HasFatalFailure());
    const float scrolled = engine::Camera::main()->transform().position().x - cameraBefore;
    ASSERT_GT(scrolled, 1.0f);
    float moved[3];
    for (int i = 0; i < 3; ++i) moved[i] = before[i] - screenX(layers[i]);  // leftwards on screen
    EXPECT_FLOAT_EQ(moved[0], 0.0f) << "the sky moved";
    EXPECT_NEAR(moved[1], scrolled * ComponentOf<game::ParallaxScroll>(layers[1])->factor(), 1e-3f);
    EXPECT_NEAR(moved[2], scrolled * ComponentOf<game::ParallaxScroll>(layers[2])->factor(), 1e-3f);
    EXPECT_GT(moved[1], 0.0f);
    EXPECT_LT(moved[1], moved[2]) << "the far city is not behind the near one";
    EXPECT_LT(moved[2], scrolled) << "the near city moves as fast as the roofs";
}

TEST_F(WindowRun, F12SaysOnScreenWhereThePictureWent) {
    // Its own folder: another test run on the machine may do the same at once.
    const std::filesystem::path pictures =
        std::filesystem::path(::testing::TempDir()) / ("skyline-f12-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pictures);
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    StartGame({.prefs = std::nullopt, .width = 1280, .height = 720, .draw = true});
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F12;
    key.key.keysym.sym = SDLK_F12;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    Frames(2);
    ::unsetenv("XDG_PICTURES_DIR");
    const std::string notice = host->ui().notice();
    EXPECT_EQ(notice.rfind("Screenshot saved to ", 0), 0u) << notice;
    EXPECT_NE(notice.find("skyline-f12"), std::string::npos) << notice;
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) found |= entry.path().extension() == ".png";
    EXPECT_TRUE(found) << "no picture in " << pictures;
    std::filesystem::remove_all(pictures);
}

}  // namespace
}  // namespace test
