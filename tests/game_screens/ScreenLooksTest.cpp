/*
 * Checks the game's screens in two ways: by sampling colours from drawn frames, and by comparing
 * layout rectangles without drawing. The picture tests start a headless host, load a scene from
 * JSON, put the game into a known state, save a frame as a PNG and read pixels at points taken
 * from the laid-out rectangles. The layout tests use the lighter ScreensTest runtime, set several
 * screen sizes in turn and test that parts stay inside the canvas and do not overlap. Both halves
 * build their scenes from the same two JSON helpers.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameLevelManager.h"
#include "game/player/PlayerProperty.h"
#include "game/screens/DisplayLevelManager.h"
#include "support/Picture.h"
#include "tools/host/GameHost.h"

using game::Display;
using game::GameLevelManager;

namespace {

// The level's screens over the level's backdrop, as a player sees them.
constexpr const char* kBackdrop = R"(
      {"name": "Camera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 4.5, "backgroundColor": "#9fd8f2"}],
       "children": [
        {"name": "Sky", "position": [0, 0, 10], "scale": [1.6, 2.7],
         "components": [{"type": "SpriteRenderer", "sprite": "sprites/backdrop/sky.svg", "sortingLayer": "Background"}]},
        {"name": "CityFar", "position": [0, -1.2, 9], "components": [{"type": "SpriteRenderer",
          "sprite": "sprites/backdrop/city_far.svg", "sortingLayer": "Background", "sortingOrder": 1, "drawMode": "Tiled", "size": [40.96, 5.4]}]},
        {"name": "CityNear", "position": [0, -2.4, 8], "components": [{"type": "SpriteRenderer",
          "sprite": "sprites/backdrop/city_near.svg", "sortingLayer": "Background", "sortingOrder": 2, "drawMode": "Tiled", "size": [40.96, 4.8]}]}
       ]})";

// Returns a comma-separated list of objects without the enclosing brackets, because
// ScreenLooks::Open and ScreensTest::Load each wrap it in an "objects" array. The refs in
// _listDisplayGame must match the names given to the prefabs under Canvas.
std::string LookObjects() {
    return std::string(test::kManagers) + "," + kBackdrop + R"(,
      {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 12}]},
      {"name": "Player", "position": [-2, 0.5], "components": [{"type": "PlayerProperty", "_hp": 120}],
       "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer", "sprite": "sprites/characters/son_fly.svg"}]}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "DisplayLevelManager", "_listDisplayGame": [{"ref": "Canvas/StatusBar"}, {"ref": "Canvas/ButtonPlay"},
          {"ref": "Canvas/Pause"}, {"ref": "Canvas/GameLoss"}, {"ref": "Canvas/GameOver"}]}],
       "children": [
        {"prefab": "prefabs/screens/status_bar.json", "name": "StatusBar"},
        {"prefab": "prefabs/screens/button_play.json", "name": "ButtonPlay"},
        {"prefab": "prefabs/screens/pause.json", "name": "Pause"},
        {"prefab": "prefabs/screens/game_loss.json", "name": "GameLoss"},
        {"prefab": "prefabs/screens/game_over.json", "name": "GameOver"}
      ]})";
}

// The main menu and the loading screen over the same backdrop.
std::string MenuLookObjects() {
    // Loading starts inactive, so the menu and ranking pictures are taken without it and the test
    // switches it on later. There is no GameLevelManager in this scene.
    return std::string(test::kManagers) + "," + kBackdrop + R"(,
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
       "children": [{"prefab": "prefabs/menus/main_menu.json", "name": "Menu"},
                    {"prefab": "prefabs/menus/loading.json", "name": "Loading", "active": false}]})";
}

// Where the pictures go: $SKYLINE_SCREENSHOT_DIR to keep them, else a scratch folder.
std::filesystem::path ShotFolder() {
    if (const char* dir = std::getenv("SKYLINE_SCREENSHOT_DIR")) return dir;
    return std::filesystem::path(::testing::TempDir()) / "skyline-screen-looks";
}

using test::Picture;

// Sum of the three channels, used to compare two pictures at the same point rather than against a
// fixed colour.
int Brightness(std::array<int, 3> c) { return c[0] + c[1] + c[2]; }
// The colour tests use wide bands instead of exact values, so blending and anti-aliasing do not
// break them.
bool Reddish(std::array<int, 3> c) { return c[0] > 190 && c[1] < 130 && c[2] < 130; }
bool Cream(std::array<int, 3> c) { return c[0] > 235 && c[1] > 225 && c[2] > 195; }

class ScreenLooks : public ::testing::TestWithParam<std::array<int, 2>> {
protected:
    // Starts a new host for each test and size. Drawing is requested although the host is
    // headless, because Shoot needs rendered frames to save. The "Demo" scene is just what the
    // host starts with; Open loads the scene under test over it.
    void SetUp() override {
        tools::HostOptions options;
        options.headless = true;
        options.inMemoryPrefs = true;
        options.drawHeadless = true;
        options.ads = "off";
        options.scene = "Demo";
        options.width = GetParam()[0];
        options.height = GetParam()[1];
        host = std::make_unique<tools::GameHost>(options);
        ASSERT_TRUE(host->Start());
    }
    // An ASSERT in a helper leaves the helper but not the test. If loading fails, level keeps its
    // null value, which the level test catches with its own ASSERT_NE.
    void Open(const std::string& objects) {
        ASSERT_TRUE(host->runtime().LoadSceneFromJson(engine::Json::parse("{\"objects\": [" + objects + "]}"), "Looks"));
        // A frame runs before Instance is read and before a test changes any state.
        host->Frame();
        level = GameLevelManager::Instance;
    }
    void TearDown() override { host.reset(); }

    // Saves the next frame and reads it back. The size is part of the file name, as in
    // "play-1280x720.png", so the landscape and portrait runs do not overwrite each other.
    Picture Shoot(const std::string& name) {
        const auto file = ShotFolder() / (name + "-" + std::to_string(GetParam()[0]) + "x" + std::to_string(GetParam()[1]) + ".png");
        std::filesystem::create_directories(file.parent_path());
        bool saved = false;
        // The request has to come before Frame, which carries it out. The callback writes to a
        // local variable, so it must have run by the time Frame returns; the check on saved relies
        // on that.
        host->renderer()->RequestScreenshot(file, [&](bool ok) { saved = ok; });
        host->Frame();
        EXPECT_TRUE(saved) << file;
        return Picture(file);
    }
    // Gives the rectangle in pixels, to match the coordinates passed to Picture::At. A missing
    // object fails the test and yields a default rectangle, so the caller carries on without a
    // null pointer.
    engine::UiRect PixelRect(const std::string& path) {
        engine::GameObject* go = host->runtime().activeScene().Find(path);
        EXPECT_NE(go, nullptr) << path;
        auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->pixelRect() : engine::UiRect{};
    }

    std::unique_ptr<tools::GameHost> host;
    // Not owned; set by Open from the loaded scene. The menu test leaves it unused.
    GameLevelManager* level = nullptr;
};

TEST_P(ScreenLooks, EveryScreenDrawsWhatItShows) {
    Open(LookObjects());
    ASSERT_NE(level, nullptr);
    engine::PlayerPrefs::SetInt(game::GameManager::RatingKey(0), 9876);
    level->EventONPlayingGame();
    level->PlussGold(1250);
    level->AddPoint(4321);
    level->LossLife(1);
    // 120 health minus 90 leaves 30, a quarter of the bar. The samples below sit at 12% of the
    // width, inside the filled quarter, and at 75%, well past it.
    game::PlayerProperty::Instance->TakeDamage(90);
    // This picture of plain play is also the reference that the dialogs' dimming is measured
    // against.
    const Picture play = Shoot("play");
    ASSERT_GT(play.w, 0);
    // The health bar is cut at a quarter, not squashed.
    const engine::UiRect hp = PixelRect("Canvas/StatusBar/Hp/Fill");
    EXPECT_TRUE(Reddish(play.At(hp.x + hp.width * 0.12f, hp.y + hp.height * 0.5f)));
    EXPECT_FALSE(Reddish(play.At(hp.x + hp.width * 0.75f, hp.y + hp.height * 0.5f)));

    // Dialogs dim the play behind them and sit on a cream panel.
    const std::pair<const char*, Display> dialogs[] = {{"Pause", Display::Pause}, {"GameLoss", Display::GameLoss},
                                                       {"GameOver", Display::GameOver}};
    for (const auto& [name, display] : dialogs) {
        // Switching everything off first ensures the darkness measured belongs to this dialog, not
        // to one left from the previous pass.
        game::DisplayLevelManager::Instance->OFFAllDisplay();
        game::DisplayLevelManager::Instance->ONDisplay(display);
        const Picture shot = Shoot(name);
        // A point 4 pixels in from the far edges, (1276, 716) at 1280x720, which lies outside the
        // dialog's panel.
        const float cornerX = static_cast<float>(play.w) - 4.0f, cornerY = static_cast<float>(play.h) - 4.0f;
        // The dimmed corner must be below 60% of its former brightness: where play had a sum of
        // 600, the dialog must show less than 360.
        EXPECT_LT(Brightness(shot.At(cornerX, cornerY)), Brightness(play.At(cornerX, cornerY)) * 6 / 10) << name;
        const engine::UiRect panel = PixelRect(std::string("Canvas/") + name + "/Panel");
        EXPECT_TRUE(Cream(shot.At(panel.x + panel.width * 0.08f, panel.y + panel.height * 0.6f))) << name;
    }
}

TEST_P(ScreenLooks, MenuRankingAndLoadingDrawWhatTheyShow) {
    Open(MenuLookObjects());
    // Enters kRatingCount different scores, rising by 1150: 2150, 3300, 4450 and so on.
    for (int i = 0; i < game::GameManager::kRatingCount; ++i) game::GameManager::Instance->UpdateRateGame(2150 + i * 1150);
    const Picture menu = Shoot("menu");
    ASSERT_GT(menu.w, 0);
    const engine::UiRect endless = PixelRect("Canvas/Menu/Endless");
    EXPECT_FALSE(Cream(menu.At(endless.x + endless.width * 0.5f, endless.y + endless.height * 0.5f)));

    // The ranking is not closed afterwards, so it is still active when the loading screen is shot.
    // Loading comes after Menu among the canvas's children.
    host->runtime().activeScene().Find("Canvas/Menu/Ranking")->SetActive(true);
    const Picture ranking = Shoot("ranking");
    const engine::UiRect panel = PixelRect("Canvas/Menu/Ranking/Panel");
    EXPECT_TRUE(Cream(ranking.At(panel.x + panel.width * 0.5f, panel.y + panel.height * 0.93f)));

    host->runtime().activeScene().Find("Canvas/Loading")->SetActive(true);
    // With the fill at 0.6, the point at 30% of the bar must be gold and the one at 90% must not.
    // The rectangle keeps its full width, so both fractions refer to the whole bar.
    host->runtime().activeScene().Find("Canvas/Loading/Bar/Fill")->GetComponent<engine::Image>()->SetFillAmount(0.6f);
    const Picture loading = Shoot("loading");
    const engine::UiRect fill = PixelRect("Canvas/Loading/Bar/Fill");
    const auto gold = [](std::array<int, 3> c) { return c[0] > 230 && c[1] > 170 && c[1] < 220 && c[2] < 90; };
    EXPECT_TRUE(gold(loading.At(fill.x + fill.width * 0.3f, fill.y + fill.height * 0.5f)));
    EXPECT_FALSE(gold(loading.At(fill.x + fill.width * 0.9f, fill.y + fill.height * 0.5f)));
}

INSTANTIATE_TEST_SUITE_P(LandscapeAndPortrait, ScreenLooks, ::testing::Values(std::array<int, 2>{1280, 720},
                                                                              std::array<int, 2>{720, 1280}));

// Every part of every screen stays on screen from 16:9 to 9:16 and wider, and the parts that
// share a row keep apart.
class ScreenFit : public test::ScreensTest {
protected:
    // The ratios are 16:9, 9:16 and 20:9.
    static constexpr std::array<int, 2> kScreens[] = {{1920, 1080}, {1080, 1920}, {2400, 1080}};

    engine::UiRect RectOf(const std::string& path) const {
        const auto* t = Find("Canvas/" + path)->GetComponent<engine::RectTransform>();
        return t ? t->rect() : engine::UiRect{};
    }
    // `roots` are shown whole; `free` parts may reach past the edges (backdrops).
    void ExpectFits(const std::vector<std::string>& roots, const std::vector<std::string>& free = {}) {
        // Activates the roots, including those that start hidden, and leaves them active for a
        // later ExpectApart.
        for (const std::string& root : roots) Find("Canvas/" + root)->SetActive(true);
        for (const auto& [w, h] : kScreens) {
            // Rectangles come from the latest layout, so each new size needs a Layout call before
            // anything is read.
            ui.SetScreenSize(w, h);
            ui.Layout();
            // The first root stands in for the whole screen, so callers must put one that fills
            // the canvas first.
            const engine::UiRect canvas = RectOf(roots.front());
            std::vector<std::pair<std::string, engine::GameObject*>> todo;
            for (const std::string& root : roots) todo.emplace_back(root, Find("Canvas/" + root));
            while (!todo.empty()) {
                auto [path, go] = todo.back();
                todo.pop_back();
                // Skipping here also drops the part's children, since they are never pushed.
                // Entries must equal the full path below Canvas, such as "Loading/City".
                if (std::find(free.begin(), free.end(), path) != free.end()) continue;
                // An object without a RectTransform is not measured, but its children are still
                // visited.
                if (const auto* t = go->GetComponent<engine::RectTransform>()) {
                    const engine::UiRect r = t->rect();
                    // Half a unit of slack absorbs rounding: with a canvas ending at 1920, a part
                    // ending at 1920.4 passes and one at 1920.6 fails.
                    EXPECT_TRUE(r.x >= canvas.x - 0.5f && r.y >= canvas.y - 0.5f && r.xMax() <= canvas.xMax() + 0.5f &&
                                r.yMax() <= canvas.yMax() + 0.5f)
                        << path << " leaves the screen at " << w << "x" << h;
                }
                for (const engine::Transform* child : go->transform().children())
                    todo.emplace_back(path + "/" + child->gameObject().name(), &child->gameObject());
            }
        }
    }
    // Compares each pair once per screen size; seven parts make 21 pairs. It activates nothing
    // itself, so the tests call ExpectFits first.
    void ExpectApart(const std::vector<std::string>& parts) {
        // Two rectangles are apart when one ends before the other begins on either axis. Touching
        // edges count as apart.
        const auto apart = [](engine::UiRect a, engine::UiRect b) {
            return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
        };
        for (const auto& [w, h] : kScreens) {
            ui.SetScreenSize(w, h);
            ui.Layout();
            for (size_t i = 0; i < parts.size(); ++i)
                for (size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_TRUE(apart(RectOf(parts[i]), RectOf(parts[j])))
                        << parts[i] << " overlaps " << parts[j] << " at " << w << "x" << h;
        }
    }
};

TEST_F(ScreenFit, LevelScreensHold) {
    Load(LookObjects());
    rt.Frames(1);
    ExpectFits({"StatusBar", "ButtonPlay", "Pause", "GameLoss", "GameOver"});
    ExpectApart({"StatusBar/Lives", "StatusBar/Hp", "StatusBar/Score", "StatusBar/Gold", "StatusBar/Bullets",
                 "ButtonPlay/Pause", "ButtonPlay/ShopSlot"});
}

TEST_F(ScreenFit, MenuRankingAndLoadingHold) {
    Load(MenuLookObjects());
    rt.Frames(1);
    // Menu/Ranking is already reached through Menu; naming it as a root is what switches it on.
    ExpectFits({"Menu", "Menu/Ranking", "Loading"}, {"Loading/City"});
    ExpectApart({"Menu/Logo", "Menu/Endless", "Menu/Levels", "Menu/Dock"});
    ExpectApart({"Menu/Sound/Label", "Menu/RankingButton/Label", "Menu/Privacy/Label", "Menu/MoreGames/Label", "Menu/Reset/Label"});
}

}  // namespace
