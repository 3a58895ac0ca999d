/*
 * Walks the running game through its screens with the software renderer on and judges saved
 * pictures by the colour of a few chosen pixels. The parameterised fixture starts a game in each
 * size; a shot asks the renderer for a file, runs the frame drawn into it and loads that file
 * back. Sample points are fixed offsets from the picture's edges or lie in the pixel rectangle of
 * a UI object, so those follow the layout. The erase dialog test draws nothing and compares
 * laid-out rectangles instead.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "game/camera/MainCamera.h"
#include "game/player/PlayerProperty.h"
#include "game/screens/StatusBarFade.h"
#include "support/Picture.h"

using game::GameManager;
using game::GameStatus;

namespace test {
namespace {

using Rgb = std::array<int, 3>;

// Where the pictures go: $SKYLINE_SCREENSHOT_DIR to keep them, else a scratch folder.
std::filesystem::path ShotFolder() {
    // A variable that is set but empty counts as unset, so the pictures then go to the scratch
    // folder.
    if (const char* dir = std::getenv("SKYLINE_SCREENSHOT_DIR"); dir && *dir) return dir;
    return std::filesystem::path(::testing::TempDir()) / "skyline-run-looks";
}

using test::Picture;

// An unweighted sum is enough, as it is only compared with the sum of another pixel.
int Brightness(Rgb c) { return c[0] + c[1] + c[2]; }
bool Cream(Rgb c) { return c[0] > 235 && c[1] > 225 && c[2] > 195; }
// The margin over red keeps white out: for {255, 255, 255} it asks 255 > 295, which fails.
bool SkyBlue(Rgb c) { return c[2] > 200 && c[2] > c[0] + 40; }
// Green is bounded on both sides; Cream needs it above 225, so no colour counts as both.
bool Gold(Rgb c) { return c[0] > 230 && c[1] > 170 && c[1] < 220 && c[2] < 90; }

// The real scenes, drawn by the software renderer at a phone's two orientations.
class RunLooks : public GameRun, public ::testing::WithParamInterface<std::array<int, 2>> {
protected:
    void SetUp() override {
        GameRun::SetUp();
        StartGame({.prefs = std::nullopt, .width = GetParam()[0], .height = GetParam()[1], .draw = true});
    }
    // The size in the name, as in menu-1280x720.png, keeps the two orientations from overwriting
    // each other's pictures.
    std::filesystem::path ShotFile(const std::string& name) {
        const auto file = ShotFolder() / (name + "-" + std::to_string(GetParam()[0]) + "x" + std::to_string(GetParam()[1]) + ".png");
        std::filesystem::create_directories(file.parent_path());
        return file;
    }
    // The picture of the frame that `step` runs (one frame unless it runs more).
    Picture Shoot(const std::string& name, const std::function<void()>& step) {
        const auto file = ShotFile(name);
        bool saved = false;
        // The request must come before the step, since the picture is taken of a frame that the
        // step runs. The callback writes to a local of this call, so the step has to run at least
        // one frame before it returns.
        host->renderer()->RequestScreenshot(file, [&](bool ok) { saved = ok; });
        step();
        EXPECT_TRUE(saved) << file;
        return Picture(file);
    }
    Picture Shoot(const std::string& name) {
        return Shoot(name, [&] { Frames(1); });
    }
    engine::UiRect PixelRect(std::string_view path) {
        // Laying out first brings the rectangle up to date with changes since the last frame. A
        // path without a RectTransform gives an empty rectangle.
        host->ui().Layout();
        const auto* rect = ComponentOf<engine::RectTransform>(path);
        return rect ? rect->pixelRect() : engine::UiRect{};
    }
    Rgb Corner(const Picture& p) { return p.At(static_cast<float>(p.w) - 4.0f, 4.0f); }
};

// The hero at the very top of the view, where the rope pulls it, stays in sight: the status bar
// fades while the hero is behind it, and is whole again once the hero is clear.
TEST_P(RunLooks, TheHeroShowsAtTheTopOfTheView) {
    OpenEndlessFromTheMenu();
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    auto* fade = ComponentOf<game::StatusBarFade>(paths::kStatusBar);
    auto* group = ComponentOf<engine::CanvasGroup>(paths::kStatusBar);
    ASSERT_TRUE(fade && group);
    // Pins the hero anew before each frame, because the camera may have moved and the physics
    // would carry the hero off. With the camera at y 0 and a half height of 5, a belowTop of 0.6
    // puts it at y 4.4. Zeroing the velocity stops speed from building up between frames.
    const auto hold = [&](float belowTop, int frames) {
        for (int i = 0; i < frames; ++i) {
            const engine::Camera* camera = engine::Camera::main();
            const engine::Vector3 c = camera->transform().position();
            game::PlayerProperty::Instance->transform().SetPosition({c.x, c.y + camera->orthographicSize - belowTop, 0.0f});
            if (auto* body = game::PlayerProperty::Instance->body()) body->SetVelocity({0.0f, 0.0f});
            Frames(1);
        }
    };
    // Twenty frames are a third of a second, in which the fade has to reach its end value, not
    // just start.
    hold(0.6f, 20);
    EXPECT_TRUE(fade->heroBehind());
    EXPECT_FLOAT_EQ(group->alpha(), 0.3f);
    // The step is a one-frame hold, so the hero is put back in place before the frame that is
    // photographed.
    Shoot("hero-at-the-top", [&] { hold(0.6f, 1); });
    hold(3.0f, 20);
    EXPECT_FALSE(fade->heroBehind());
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

// The focus ring on every screen, and the loss notice, kept as pictures (focus-*.png, loss-notice-*.png).
// Slow (every frame drawn in software), so only when the pictures are asked for.
TEST_P(RunLooks, EveryScreenShowsItsFocus) {
    if (!std::getenv("SKYLINE_SCREENSHOT_DIR")) GTEST_SKIP() << "set SKYLINE_SCREENSHOT_DIR to draw these";
    const auto ring = [&](const char* name) {
        EXPECT_TRUE(host->ui().focus().visible()) << name;
        Shoot(std::string("focus-") + name);
    };
    PressKey("Down");
    ring("menu");
    PressKey("Right");
    // With the press above, seven moves bring the focus to the button that opens the erase dialog.
    // A change in the menu's focus order shows up at the assertion on that dialog.
    for (int i = 0; i < 6; ++i) PressKey("Right");
    PressKey("Return");
    ASSERT_TRUE(Shown(paths::kConfirm));
    ring("erase-dialog");
    PressKey("Escape");
    Tap(paths::kRankingButton);
    PressKey("Down");
    ring("ranking");
    PressKey("Escape");
    OpenEndlessFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    PressKey("Right");
    ring("hero");
    PressKey("Return");
    ring("purchase-dialog");
    PressKey("Escape");
    // Return on the hero to the right brought up the purchase dialog, so the focus goes back to
    // the first one to start the run.
    PressKey("Left");
    PressKey("Return");
    ASSERT_TRUE(FramesUntil([] { return GameManager::gameStatus == GameStatus::Playing; }, 600));
    Frames(30);
    PressKey("Escape");
    ring("pause");
    PressKey("Escape");
    Frames(30);
    DropPlayerIntoTheVoid();
    ASSERT_TRUE(Shown(paths::kLoss));
    Shoot("loss-notice");
    // One life is already gone, so two more falls use up the three. Each drop waits for play to
    // resume, which takes about half a second after a loss.
    for (int fall = 0; fall < 2; ++fall) {
        ASSERT_TRUE(FramesUntil([] { return GameManager::gameStatus == GameStatus::Playing; }, 60));
        DropPlayerIntoTheVoid();
    }
    Frames(1);
    ASSERT_TRUE(Shown(paths::kGameOver));
    PressKey("Right");
    ring("game-over");
}

// One long walk rather than a test per screen, because later pictures are measured against earlier
// ones: the dialog against the menu, pause and game over against play.
TEST_P(RunLooks, MenuLoadingAndLevelScreensLookFinished) {
    // The menu over the sky and the city.
    const Picture menu = Shoot("menu");
    ASSERT_GT(menu.w, 0);
    EXPECT_TRUE(SkyBlue(menu.At(4.0f, 4.0f))) << "no sky behind the menu";
    const engine::UiRect endless = PixelRect(paths::kEndless);
    EXPECT_FALSE(SkyBlue(menu.In(endless, 0.5f, 0.5f)));
    EXPECT_GT(menu.h - static_cast<int>(endless.yMax()), 0);

    // The erase dialog dims the menu and sits on a cream panel.
    Tap(paths::kReset);
    const Picture dialog = Shoot("erase-dialog");
    // The corner lies outside the dialog's panel, so it shows the dimming alone. A sum of 600 in
    // the menu has to fall below 360 here.
    EXPECT_LT(Brightness(Corner(dialog)), Brightness(Corner(menu)) * 6 / 10);
    EXPECT_TRUE(Cream(dialog.In(PixelRect("Canvas/ConfirmReset/Panel"), 0.08f, 0.6f)));
    Tap(paths::kConfirmCancel);

    // Gives the board one score for each rating place, rising from 1250 to 2361, 3472 and so on.
    for (int i = 0; i < GameManager::kRatingCount; ++i) GameManager::Instance->UpdateRateGame(1250 + i * 1111);
    Tap(paths::kRankingButton);
    const Picture ranking = Shoot("ranking");
    EXPECT_TRUE(Cream(ranking.In(PixelRect("Canvas/MainMenu/Ranking/Panel"), 0.5f, 0.93f)));
    Tap(paths::kRankingClose);

    // The loading scene with no level to load stays: its bar, filled by hand, fills from the left.
    ASSERT_TRUE(host->runtime().LoadSceneNow(kLoadingScene));
    Frames(1);
    ComponentOf<engine::Image>(paths::kLoadingFill)->SetFillAmount(0.6f);
    const Picture loadingBar = Shoot("loading-bar");
    const engine::UiRect fill = PixelRect(paths::kLoadingFill);
    // The bar ends at 0.6 of its width, so the samples at 0.3 and 0.9 lie well to either side of
    // that edge.
    EXPECT_TRUE(Gold(loadingBar.In(fill, 0.3f, 0.5f)));
    EXPECT_FALSE(Gold(loadingBar.In(fill, 0.9f, 0.5f)));
    ASSERT_TRUE(host->runtime().LoadSceneNow(kMenuScene));
    Frames(1);

    // The one frame the loading scene shows on the way to the level: the bar starts empty.
    PressDown(paths::kEndless);
    // Press and release are split so that the picture is requested between them. The release
    // switches the scene, and the frame it runs is the only one that shows the loading scene
    // before the level replaces it.
    const Picture loading = Shoot("loading", [&] { LiftUp(); });
    ASSERT_EQ(SceneName(), kLoadingScene);
    EXPECT_FALSE(Gold(loading.In(PixelRect(paths::kLoadingFill), 0.1f, 0.5f)));
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == kEndlessScene; }, 60));
    Frames(1);
    Shoot("selection");

    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    Frames(60);
    const Picture play = Shoot("play");
    // The status bar: a dark strip over the sky, its score drawn.
    const engine::UiRect strip = PixelRect("Level/Canvas/StatusBar/Strip");
    // Pixel rows count downwards, so yMax plus 40 is a point in the open view below the strip.
    EXPECT_LT(Brightness(play.In(strip, 0.5f, 0.3f)), Brightness(play.At(play.w * 0.5f, strip.yMax() + 40.0f)));
    EXPECT_EQ(TextOf(paths::kStatusScore), std::to_string(game::GameLevelManager::Instance->GetPoint()));

    Tap(paths::kPauseButton);
    const Picture pause = Shoot("pause");
    // Both pictures are read at the same bottom-left point, so the ratio measures the dimming.
    EXPECT_LT(Brightness(pause.At(4.0f, play.h - 4.0f)), Brightness(play.At(4.0f, play.h - 4.0f)) * 6 / 10);
    EXPECT_TRUE(Cream(pause.In(PixelRect("Level/Canvas/Pause/Panel"), 0.08f, 0.6f)));
    Tap(paths::kPauseResume);

    for (int fall = 0; fall < 3; ++fall) {
        ASSERT_TRUE(FramesUntil([] { return GameManager::gameStatus == GameStatus::Playing; }, 60));
        DropPlayerIntoTheVoid();
    }
    Frames(1);
    ASSERT_TRUE(Shown(paths::kGameOver));
    const Picture over = Shoot("game-over");
    EXPECT_TRUE(Cream(over.In(PixelRect("Level/Canvas/GameOver/Panel"), 0.08f, 0.6f)));
    EXPECT_LT(Brightness(over.At(4.0f, over.h - 4.0f)), Brightness(play.At(4.0f, play.h - 4.0f)) * 6 / 10);
}

// The erase dialog stays on screen and keeps its buttons apart from 20:9 landscape to 9:20 portrait.
TEST_F(GameRun, EraseDialogHoldsFromWideToTall) {
    StartGame();
    Tap(paths::kReset);
    ASSERT_TRUE(Shown(paths::kConfirm));
    const auto rectOf = [&](const std::string& path) {
        const auto* t = ComponentOf<engine::RectTransform>(path);
        return t ? t->rect() : engine::UiRect{};
    };
    // Half a unit of slack absorbs rounding: against a right edge of 1080, 1080.4 still counts as
    // inside and 1080.6 does not.
    const auto inside = [](engine::UiRect r, engine::UiRect outer) {
        return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f && r.xMax() <= outer.xMax() + 0.5f && r.yMax() <= outer.yMax() + 0.5f;
    };
    const std::string panel = std::string(paths::kConfirm) + "/Panel";
    for (const auto& [w, h] : {std::array<int, 2>{1920, 1080}, {2400, 1080}, {1080, 1920}, {1080, 2400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The dialog stays open while the screen changes, so each size also tests laying it out
        // again.
        host->ui().SetScreenSize(w, h);
        host->ui().Layout();
        const engine::UiRect screen = rectOf(paths::kConfirm);
        EXPECT_TRUE(inside(rectOf(panel), screen));
        for (const char* part : {"Title", "Icon", "Message", "Erase", "Cancel", "Erase/Label", "Cancel/Label"})
            EXPECT_TRUE(inside(rectOf(panel + "/" + part), rectOf(panel))) << part;
        EXPECT_LE(rectOf(paths::kConfirmErase).xMax(), rectOf(paths::kConfirmCancel).x);
        // In these rectangles y grows upwards, unlike in the pixel ones. From the bottom up come
        // the buttons, the message and the title, and none may reach into the next.
        EXPECT_LE(rectOf(panel + "/Message").yMax(), rectOf(panel + "/Title").y);
        EXPECT_LE(rectOf(paths::kConfirmErase).yMax(), rectOf(panel + "/Message").y);
    }
}

INSTANTIATE_TEST_SUITE_P(LandscapeAndPortrait, RunLooks,
                         ::testing::Values(std::array<int, 2>{1280, 720}, std::array<int, 2>{720, 1280}),
                         [](const auto& size) { return std::to_string(size.param[0]) + "x" + std::to_string(size.param[1]); });

}  // namespace
}  // namespace test
