#include <gtest/gtest.h>

#include <string>

#include "RunFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/player/PlayerProperty.h"
#include "game/sound/SoundGameManager.h"

using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;

namespace test {
namespace {

constexpr int kSecond = 60;  // headless frames are 1/60 s

float CameraX() { return game::MainCamera::Instance->transform().position().x; }
int Lives() { return GameLevelManager::Instance->GetLife(); }
int Points() { return GameLevelManager::Instance->GetPoint(); }

// How many objects of the run hold a progress store: the kept one, and any copy a scene brought.
int ProgressStores(tools::GameHost& host) {
    int stores = 0;
    for (engine::Scene* scene : {&host.runtime().activeScene(), &host.runtime().keptScene()})
        for (const auto& root : scene->roots())
            if (root->GetComponent<GameManager>()) ++stores;
    return stores;
}

// One endless run from the main menu and back, every step through the screens.
TEST_F(GameRun, AWholeRunThroughTheScreens) {
    engine::LogCapture log;
    StartGame();

    // The game opens on the main menu with its music on the music bus.
    ASSERT_EQ(SceneName(), kMenuScene);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuGame);
    ASSERT_TRUE(Shown(paths::kMenu));
    engine::AudioSource* menuMusic = ComponentOf<engine::AudioSource>("Camera/Music");
    ASSERT_NE(menuMusic, nullptr);
    EXPECT_TRUE(menuMusic->isPlaying());
    ASSERT_NE(menuMusic->clip(), nullptr);
    EXPECT_EQ(menuMusic->clip()->assetPath(), "sounds/music_menu.json");
    ASSERT_NE(menuMusic->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(menuMusic->outputAudioMixerGroup()->name(), "Music");

    // Endless → the loading scene with its empty bar → the level with the character choice.
    Tap(paths::kEndless);
    ASSERT_EQ(SceneName(), kLoadingScene);
    EXPECT_EQ(FillOf(paths::kLoadingFill), 0.0f);
    EXPECT_EQ(game::LoadingScenes::Instance->levelLoadingCurrent(), kEndlessScene);
    EXPECT_EQ(GameManager::stypeGamePlay, game::StypeGamePlay::EndLess);
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == kEndlessScene; }, kSecond));
    Frames(1);
    EXPECT_EQ(ProgressStores(*host), 1) << "a scene's copy of the managers stayed";
    EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel);
    ASSERT_TRUE(Shown(paths::kSelection));
    EXPECT_EQ(Lives(), 3);

    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    Swing(kSecond, kSecond / 2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(Points(), 0);
    EXPECT_EQ(TextOf(paths::kStatusScore), std::to_string(Points()));

    // Pause: the view stands still until play resumes.
    Tap(paths::kPauseButton);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(Shown(paths::kPause));
    const float frozenAt = CameraX();
    const int frozenPoints = Points();
    Frames(kSecond / 2);
    EXPECT_EQ(CameraX(), frozenAt);
    EXPECT_EQ(Points(), frozenPoints);

    // Sound off from the pause screen: the level's music goes quiet.
    EXPECT_EQ(SpriteOf(paths::kPauseSoundIcon), "sprites/ui/icon_sound_on.svg");
    Tap(paths::kPauseSound);
    EXPECT_EQ(game::SoundGameManager::Instance->GetVolumeCurrent(), 0.0f);
    EXPECT_EQ(SpriteOf(paths::kPauseSoundIcon), "sprites/ui/icon_sound_off.svg");
    engine::AudioSource* levelMusic = ComponentOf<engine::AudioSource>("Level/Camera/Music");
    ASSERT_NE(levelMusic, nullptr);
    EXPECT_EQ(levelMusic->volume(), 0.0f);

    Tap(paths::kPauseResume);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(paths::kPause));
    Frames(kSecond / 4);
    EXPECT_GT(CameraX(), frozenAt);

    // Nobody holds the panel: the player is pushed along until it drops into a gap.
    ASSERT_TRUE(FramesUntil([] { return Lives() < 3; }, 20 * kSecond)) << "the player never fell";
    EXPECT_EQ(Lives(), 2);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
    EXPECT_TRUE(Shown(paths::kLoss));
    EXPECT_FALSE(Shown(paths::kGameOver));

    // With lives left the player is back after half a second, over the middle of the view.
    ASSERT_TRUE(FramesUntil([] { return GameManager::gameStatus == GameStatus::Playing; }, kSecond));
    EXPECT_FALSE(Shown(paths::kLoss));
    EXPECT_TRUE(Shown(paths::kStatusBar));
    EXPECT_TRUE(game::PlayerProperty::Instance->isUndyingNow());
    EXPECT_NEAR(game::PlayerProperty::Instance->transform().position().x, CameraX(), 1.0f);
    EXPECT_EQ(Lives(), 2);

    // Two more falls end the run.
    ASSERT_TRUE(FramesUntil([] { return Lives() == 0; }, 30 * kSecond)) << "lives left: " << Lives();
    Frames(1);
    ASSERT_TRUE(Shown(paths::kGameOver));
    const int score = Points();
    EXPECT_GT(score, 0);
    EXPECT_EQ(TextOf(paths::kGameOverScore), std::to_string(score));
    EXPECT_EQ(TextOf(paths::kGameOverBest), "0") << "the best is the saved one, and nothing was saved yet";
    EXPECT_EQ(GameManager::Instance->GetPointRate(0), score);
    const float overAt = CameraX();
    Frames(kSecond / 4);
    EXPECT_EQ(CameraX(), overAt) << "the view scrolls on after game over";

    // Restart: the same level again, through the loading scene, from its start.
    Tap(paths::kGameOverRestart);
    ASSERT_EQ(SceneName(), kLoadingScene);
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == kEndlessScene; }, kSecond));
    Frames(1);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel);
    ASSERT_TRUE(Shown(paths::kSelection));
    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(ProgressStores(*host), 1);

    // Play a little, then home from the pause screen.
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    Tap(paths::kPauseButton);
    Tap(paths::kPauseHome);
    ASSERT_EQ(SceneName(), kMenuScene);
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing) << "the menu keeps the status the level left";
    EXPECT_EQ(ProgressStores(*host), 1);
    // The sound stays off: the menu's button shows it and its music does not start.
    EXPECT_EQ(SpriteOf("Canvas/MainMenu/Sound/Icon"), "sprites/ui/icon_sound_off.svg");
    EXPECT_FALSE(ComponentOf<engine::AudioSource>("Camera/Music")->isPlaying());

    // The board shows the score of the run from memory.
    Tap(paths::kRankingButton);
    ASSERT_TRUE(Shown(paths::kRanking));
    EXPECT_EQ(TextOf(paths::kRankingBest), std::to_string(score));

    for (const engine::LogLine& line : log.Lines())
        EXPECT_LT(line.level, engine::LogLevel::Error) << line.message;
}

// A level started directly (--scene) is the loader's current level: Restart after its game over
// reloads it through the loading scene instead of leaving the game there.
TEST_F(GameRun, RestartReloadsALevelStartedDirectly) {
    StartGame({.prefs = std::nullopt, .width = 1280, .height = 720, .draw = false, .ads = "off", .scene = kEndlessScene});
    ASSERT_EQ(SceneName(), kEndlessScene);
    Frames(1);
    EXPECT_EQ(game::LoadingScenes::Instance->levelLoadingCurrent(), kEndlessScene);
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    for (int fall = 0; fall < 3; ++fall) {
        ASSERT_TRUE(FramesUntil([] { return GameManager::gameStatus == GameStatus::Playing; }, kSecond));
        DropPlayerIntoTheVoid();
    }
    Frames(1);
    ASSERT_TRUE(Shown(paths::kGameOver));
    Tap(paths::kGameOverRestart);
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == kEndlessScene && Shown(paths::kSelection); }, kSecond))
        << "stuck in " << SceneName();
}

// Sound in the menu: the button mutes the music and brings it back, also when the game started muted.
TEST_F(GameRun, MenuSoundButtonMutesAndRestartsTheMusic) {
    for (const float saved : {1.0f, 0.0f}) {
        SCOPED_TRACE(saved);
        TempSave save;
        engine::PlayerPrefs::Use(engine::PrefsStore::Open(save.file()));
        engine::PlayerPrefs::SetFloat(game::SoundGameManager::kVolumeKey, saved);
        engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
        StartGame({.prefs = save.file()});
        engine::AudioSource* music = ComponentOf<engine::AudioSource>("Camera/Music");
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->isPlaying(), saved > 0.0f);

        float expected = saved;
        for (int press = 0; press < 2; ++press) {
            Tap(paths::kSound);
            expected = expected != 0.0f ? 0.0f : 1.0f;
            EXPECT_EQ(game::SoundGameManager::Instance->GetVolumeCurrent(), expected);
            if (expected > 0.0f) {
                EXPECT_TRUE(music->isPlaying()) << "press " << press;
                EXPECT_GT(music->volume(), 0.0f) << "press " << press;
            } else {
                EXPECT_EQ(music->volume(), 0.0f) << "press " << press;
            }
        }
        QuitGame();
    }
}

}  // namespace
}  // namespace test
