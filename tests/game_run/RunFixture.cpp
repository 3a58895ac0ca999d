/*
 * Runs the whole game without a window and gives tests a player's means: finding objects by path,
 * pressing them, sending keys and events, and letting frames pass. StartGame builds the host and
 * the other methods work through it, so it comes first. A tap goes the long way round, from path
 * to laid-out rect to raycast to injected pointer, so a hidden or covered button fails the test.
 * Input takes effect when a frame runs, which is why the senders run one themselves. Game
 * singletons are static and outlive a host, so they are reset around each run.
 */
#include "RunFixture.h"

#include <SDL_events.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Browser.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"
#include "game/sound/SoundGameManager.h"
#include "game_level/GameTestSupport.h"

namespace test {

TempSave::TempSave() {
    // mkdtemp writes the final name over the X's, so it needs a buffer it may change. It returns
    // null on failure, and _folder then stays empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "skyline-run-XXXXXX").string();
    if (const char* made = ::mkdtemp(pattern.data())) _folder = made;
    _file = _folder / "progress.db";
}

TempSave::~TempSave() {
    // The error_code form keeps a failed removal from throwing out of the destructor. An empty
    // _folder means that no folder was made, so there is nothing to remove.
    std::error_code error;
    if (!_folder.empty()) std::filesystem::remove_all(_folder, error);
}

void GameRun::SetUp() {
    ResetGameStatics();
    game::SoundGameManager::Instance = nullptr;
    engine::Browser::RecordInsteadOfOpening();
    engine::Browser::ClearRecorded();
}

void GameRun::TearDown() {
    // The host goes first because quitting still runs game code that saves. Resetting the statics
    // before it would pull them from under that code.
    host.reset();
    ResetGameStatics();
    engine::Browser::ClearRecorded();
}

void GameRun::StartGame(RunOptions options) {
    tools::HostOptions hostOptions;
    // SKYLINE_ASSETS points the run at another assets folder, as it does for the game.
    const char* assets = std::getenv("SKYLINE_ASSETS");
    // A variable that is set but empty counts as unset, and the built-in test assets are used.
    hostOptions.assets = assets && *assets ? assets : SKYLINE_TEST_ASSETS;
    hostOptions.headless = true;
    // A path in the options selects the save file; without one nothing reaches the disk.
    hostOptions.inMemoryPrefs = !options.prefs;
    hostOptions.prefs = options.prefs;
    hostOptions.width = options.width;
    hostOptions.height = options.height;
    hostOptions.drawHeadless = options.draw;
    // No simulated ads: an interstitial over the game-over screen would swallow the taps.
    hostOptions.ads = options.ads;
    hostOptions.scene = options.scene;
    host = std::make_unique<tools::GameHost>(hostOptions);
    ASSERT_TRUE(host->Start());
    // One frame runs before the test gets control, so objects have started when they are first
    // looked up.
    Frames(1);
}

void GameRun::QuitGame() {
    host.reset();
    // A new process starts from the program's defaults.
    ResetGameStatics();
    game::SoundGameManager::Instance = nullptr;
}

void GameRun::Frames(int count) {
    // A fatal failure leaves this loop at once but only returns to the caller, which carries on
    // unless it checks.
    for (int i = 0; i < count; ++i) ASSERT_TRUE(host->Frame()) << "the game quit";
}

bool GameRun::FramesUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before each frame and once after the last. If it already holds, no
    // frame runs; with maxFrames 60 it is tested up to 61 times.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (!host->Frame()) return false;
    }
    return done();
}

std::string GameRun::SceneName() { return host->runtime().activeScene().name(); }

engine::GameObject* GameRun::Find(std::string_view path) {
    // The active scene is searched first, then the kept one, so when both hold the path the active
    // scene's object wins. A path found in neither fails the test without stopping it, so a
    // misspelt path cannot pass as merely hidden.
    engine::GameObject* go = host->runtime().activeScene().Find(path);
    if (!go) go = host->runtime().keptScene().Find(path);
    EXPECT_NE(go, nullptr) << path << " is not in the scene '" << SceneName() << "'";
    return go;
}

bool GameRun::Shown(std::string_view path) {
    const engine::GameObject* go = Find(path);
    return go && go->activeInHierarchy();
}

std::string GameRun::TextOf(std::string_view path) {
    const engine::GameObject* go = Find(path);
    const auto* label = go ? go->GetComponent<engine::Text>() : nullptr;
    // A marker instead of an empty string, so that a missing label is told from one with no text.
    return label ? label->text() : "<no label>";
}

std::string GameRun::SpriteOf(std::string_view path) {
    const engine::GameObject* go = Find(path);
    const auto* image = go ? go->GetComponent<engine::Image>() : nullptr;
    return image && image->sprite() ? image->sprite()->assetPath() : std::string();
}

float GameRun::FillOf(std::string_view path) {
    const engine::GameObject* go = Find(path);
    const auto* image = go ? go->GetComponent<engine::Image>() : nullptr;
    // -1 lies outside the range of a fill, so a missing image is not taken for an empty bar.
    return image ? image->fillAmount() : -1.0f;
}

engine::Vector2 GameRun::CentreOf(std::string_view path) {
    // Laid out first, because a rect may be out of date when objects were shown or moved since the
    // last layout.
    host->ui().Layout();
    const engine::GameObject* go = Find(path);
    const auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    EXPECT_NE(rect, nullptr) << path << " has no rect";
    return rect ? rect->pixelRect().center() : engine::Vector2{};
}

namespace {
// Climbs from the hit object through its parents, so a finger on a button's icon or text counts as
// on the button. A null hit, where the ray met nothing, gives false.
bool IsOrUnder(const engine::GameObject* hit, const engine::GameObject& target) {
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &target) return true;
    return false;
}
}  // namespace

void GameRun::PressDown(std::string_view path, int finger) {
    engine::GameObject* target = Find(path);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->activeInHierarchy()) << path << " is not on screen";
    const engine::Vector2 at = CentreOf(path);
    const engine::GameObject* hit = host->ui().Raycast(at);
    ASSERT_TRUE(IsOrUnder(hit, *target)) << "a finger on " << path << " lands on "
                                         << (hit ? hit->Path() : std::string("nothing"));
    // Kept for LiftUp, which lifts at the same point even if the press has moved or hidden the
    // object. There is one such point for all fingers.
    _lastPress = at;
    host->input().InjectPointerDown(finger, at);
    Frames(1);
}

void GameRun::LiftUp(int finger) {
    host->input().InjectPointerUp(finger, _lastPress);
    Frames(1);
}

void GameRun::PressKey(std::string_view key) {
    host->input().InjectKey(key, true);
    // The frame between down and up lets the game see the key held; without it both changes would
    // fall into the same frame.
    Frames(1);
    host->input().InjectKey(key, false);
    Frames(1);
}

void GameRun::Tap(std::string_view path) {
    PressDown(path);
    // After a failed press there may be no finger to lift. The check covers the whole test, so an
    // earlier fatal failure also stops here.
    if (::testing::Test::HasFatalFailure()) return;
    LiftUp();
}

void GameRun::SendWindowEvent(unsigned char windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, so only 1 will do.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    Frames(1);
}

void GameRun::SendAppEvent(unsigned int type) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    Frames(1);
}

void GameRun::OpenEndlessFromTheMenu() {
    ASSERT_EQ(SceneName(), kMenuScene);
    Tap(paths::kEndless);
    ASSERT_FALSE(HasFatalFailure());
    // The level is loaded through the loading scene, in the background.
    ASSERT_EQ(SceneName(), kLoadingScene);
    // Loading runs in the background, so the number of frames varies. 120 is a limit, not a wait:
    // the loop ends as soon as the scene has changed.
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == kEndlessScene; }, 120)) << "still in " << SceneName();
    Frames(1);
    ASSERT_NE(game::GameLevelManager::Instance, nullptr);
    ASSERT_EQ(game::GameManager::gameStatus, game::GameStatus::MenuLevel);
    ASSERT_TRUE(Shown(paths::kSelection));
}

void GameRun::ChooseSonAndPlay() {
    Tap(paths::kSon);
    ASSERT_FALSE(HasFatalFailure());
    // Play does not begin with the tap itself, so up to 600 frames may pass before the status
    // turns to Playing.
    ASSERT_TRUE(FramesUntil([] { return game::GameManager::gameStatus == game::GameStatus::Playing; }, 600));
    ASSERT_FALSE(Shown(paths::kSelection));
    ASSERT_TRUE(Shown(paths::kStatusBar));
    ASSERT_TRUE(Shown(paths::kControl));
    ASSERT_TRUE(Shown(paths::kPauseButton));
}

void GameRun::DropPlayerIntoTheVoid() {
    ASSERT_NE(game::PlayerProperty::Instance, nullptr);
    ASSERT_NE(game::MainCamera::Instance, nullptr);
    const engine::Vector3 camera = game::MainCamera::Instance->transform().position();
    // Placed under the middle of the view and 20 units below the camera's lower limit, so the fall
    // is seen in the next frame wherever the run has got to.
    game::PlayerProperty::Instance->transform().SetPosition({camera.x, game::MainCamera::Instance->GetLimitDown() - 20.0f, 0.0f});
    Frames(1);
}

// PressDown and LiftUp each run a frame of their own, so Swing(10, 5) holds for 11 frames and lets
// go for 6.
void GameRun::Swing(int holdFrames, int releaseFrames) {
    PressDown(paths::kControl);
    ASSERT_FALSE(HasFatalFailure());
    Frames(holdFrames);
    LiftUp();
    Frames(releaseFrames);
}

}  // namespace test
