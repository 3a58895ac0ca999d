/*
 * Runs a level with its status bar, pause, loss and game over screens on one canvas, and checks
 * that they follow the level's state. Tests change lives, gold, points or health through the level
 * and player singletons, or press buttons and keys, then read the screen objects by path. Scene
 * changes are only requested during a press and carried out by the next frame, so their target is
 * read from the log of that frame. The game status, time scale and play mode are static, so a test
 * that reloads the scene has to account for what they hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/KeyBinding.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"
#include "game/screens/DisplayGameLoss.h"
#include "game/sound/SoundGameManager.h"

using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;
using game::SoundGameManager;

namespace {

// A level with the five screens placed from their templates under the canvas, after the
// control panel's place, and the loss screen shown by the level's lost-life event.
std::string LevelObjects() {
    // The numbers here are the baseline of the sums below: 3 lives, 5 bullets and 120 health. The
    // lost-life event calls ONDisplay with "GameLoss", so the loss screen appears through scene
    // data, not through a direct call in the tests.
    return std::string(test::kManagers) + R"(,
      {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5,
        "_eventGameLose": [{"target": "Canvas", "component": "DisplayLevelManager", "method": "ONDisplay", "arg": "GameLoss"}]}]},
      {"name": "Player", "components": [{"type": "PlayerProperty", "_hp": 120}]},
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

// Gives each test a freshly loaded level that is not yet being played. Tests call Play themselves,
// which lets them also check what happens before play starts.
class LevelScreens : public test::ScreensTest {
protected:
    void SetUp() override {
        Load(LevelObjects());
        rt.Frames(1);  // the level resets before its first frame
        level = GameLevelManager::Instance;
        ASSERT_NE(level, nullptr);
    }
    // Moves the level from the character choice to playing; the status bar and the pause button
    // are on screen from then on.
    void Play() { level->EventONPlayingGame(); }
    // Runs the frame that switches scenes; the scene it asked for (none of them has a file here).
    std::string SceneAskedFor() {
        // The capture must exist before the frame runs, since that frame logs the failed switch.
        // From a message containing "scene 'Menu Game' not loaded" the result is Menu Game: the 7
        // skipped characters are the length of "scene '". With no such message the result is
        // empty, so a comparison with a scene name fails.
        engine::LogCapture log;
        engine::Log::SetQuiet(true);
        rt.Frames(1);
        engine::Log::SetQuiet(false);
        for (const auto& line : log.Lines()) {
            const auto at = line.message.find("scene '");
            const auto end = line.message.find("' not loaded");
            if (at != std::string::npos && end != std::string::npos) return line.message.substr(at + 7, end - at - 7);
        }
        return {};
    }
    // Reads each icon's own active flag, which does not depend on whether the status bar around it
    // is visible.
    std::vector<bool> Hearts() const {
        std::vector<bool> shown;
        for (const char* heart : {"Life1", "Life2", "Life3"})
            shown.push_back(Find(std::string("Canvas/StatusBar/Lives/") + heart)->activeSelf());
        return shown;
    }

    // Points into the loaded scene, so a test that calls Load again must fetch it again before
    // using it.
    GameLevelManager* level = nullptr;
};

TEST_F(LevelScreens, LifeIconsShowOnePerLifeLeft) {
    Play();
    struct Case {
        int lives;
        std::vector<bool> hearts;
    };
    // The rows run on one level, each starting from the lives the last one left: 3 to 2, 2 to 5, 5
    // to 0, then 0 to 1. Five lives still light only the three icons there are.
    for (const Case& c : {Case{2, {true, true, false}}, Case{5, {true, true, true}}, Case{0, {false, false, false}},
                          Case{1, {true, false, false}}}) {
        // The target is reached by a difference, because lives are changed here by adding or
        // taking an amount; LossLife takes a positive count, hence the negation.
        const int change = c.lives - level->GetLife();
        if (change > 0) level->PlussLife(change);
        else level->LossLife(-change);
        EXPECT_EQ(Hearts(), c.hearts) << c.lives << " lives";
    }
}

TEST_F(LevelScreens, HealthBarShowsCurrentOverFull) {
    Play();
    engine::Image* fill = ImageOf("Canvas/StatusBar/Hp/Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    // 120 health less 90 leaves 30, and 30 / 120 fills a quarter of the bar. No frame runs in
    // between, so the bar must update within the call.
    game::PlayerProperty::Instance->TakeDamage(90);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
}

TEST_F(LevelScreens, StatusBarIsRightWhenFirstShownAndFollowsEveryChange) {
    // Changes made while the bar has never been shown must be there at once when it is.
    level->PlussGold(40);
    level->AddPoint(17);
    // Bullets start at 5, so taking 2 leaves the 3 expected below; gold and points start from 0.
    level->LossBulelt(2);
    Play();
    EXPECT_EQ(TextOf("Canvas/StatusBar/Gold/Value"), "40");
    EXPECT_EQ(TextOf("Canvas/StatusBar/Score/Value"), "17");
    EXPECT_EQ(TextOf("Canvas/StatusBar/Bullets/Value"), "3");
    EXPECT_EQ(Hearts(), (std::vector<bool>{true, true, true}));

    // Now the bar is visible and must follow each change: gold 40 - 15 = 25, score 17 + 5 = 22,
    // bullets 3 + 4 = 7.
    level->LossGold(15);
    level->AddPoint(5);
    level->PlussBulelt(4);
    EXPECT_EQ(TextOf("Canvas/StatusBar/Gold/Value"), "25");
    EXPECT_EQ(TextOf("Canvas/StatusBar/Score/Value"), "22");
    EXPECT_EQ(TextOf("Canvas/StatusBar/Bullets/Value"), "7");
}

TEST_F(LevelScreens, PauseButtonAndEscapeFreezeAndResumeThePlay) {
    Play();
    // The pause button hides itself along with its panel, so after this press the Escape key has
    // to be answered by the pause screen instead.
    Press("Canvas/ButtonPlay/Pause");
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown("Canvas/Pause"));
    EXPECT_FALSE(Shown("Canvas/ButtonPlay"));

    // The one key both pauses and resumes, and one press never does both.
    Key("Escape");
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("Canvas/Pause"));
    EXPECT_TRUE(Shown("Canvas/ButtonPlay"));
    EXPECT_TRUE(Shown("Canvas/StatusBar"));
    // A second round shows that the key pauses again after it has resumed, not only after the
    // button was used.
    Key("Escape");
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Pause);
    EXPECT_TRUE(Shown("Canvas/Pause"));
}

TEST_F(LevelScreens, EscapeDoesNothingWhileThePauseButtonIsHidden) {
    // Play is deliberately not called; this assertion guards the premise, as the test would prove
    // nothing if the level were already playing.
    ASSERT_EQ(GameManager::gameStatus, GameStatus::MenuLevel);  // the character choice
    Key("Escape");
    EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("Canvas/Pause"));
}

TEST_F(LevelScreens, PauseSoundButtonSwitchesTheVolumeAndItsPicture) {
    // Starts at half volume to show two things: any volume above zero gives the "on" picture, and
    // switching back on goes to full volume, not to the earlier 0.5.
    SoundGameManager::Instance->CustomVolumeSound(0.5f);
    Play();
    level->EventONPauseGame();
    const std::string icon = "Canvas/Pause/Panel/Sound/Icon";
    EXPECT_EQ(SpriteOf(icon), "sprites/ui/icon_sound_on.svg");
    Press("Canvas/Pause/Panel/Sound");
    EXPECT_EQ(SoundGameManager::Instance->GetVolumeCurrent(), 0.0f);
    EXPECT_EQ(SpriteOf(icon), "sprites/ui/icon_sound_off.svg");
    Press("Canvas/Pause/Panel/Sound");
    EXPECT_EQ(SoundGameManager::Instance->GetVolumeCurrent(), 1.0f);
    EXPECT_EQ(SpriteOf(icon), "sprites/ui/icon_sound_on.svg");

    // Muted elsewhere while the screen was hidden: the next showing tells the truth.
    Press("Canvas/Pause/Panel/Resume");
    // The volume changes while the pause screen is hidden, so the icon can only be right if it is
    // refreshed when the screen is shown again.
    SoundGameManager::Instance->CustomVolumeSound(0.0f);
    level->EventONPauseGame();
    EXPECT_EQ(SpriteOf(icon), "sprites/ui/icon_sound_off.svg");
}

TEST_F(LevelScreens, HomeFromPauseResumesPlayBeforeTheMenuLoads) {
    Play();
    level->EventONPauseGame();
    Press("Canvas/Pause/Panel/Home");
    // Checked before the frame that switches scenes. Time scale is global, so a pause left at 0
    // would carry over into the menu and freeze it.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    EXPECT_FALSE(Shown("Canvas/Pause"));
    EXPECT_EQ(SceneAskedFor(), "Menu Game");
}

TEST_F(LevelScreens, ALostLifeShowsTheLossScreenUntilThePlayerIsBack) {
    Play();
    // 200 damage exceeds the 120 health, so this one hit costs a life: hearts go from three to two
    // and the status becomes Result.
    game::PlayerProperty::Instance->TakeDamage(200);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Result);
    EXPECT_TRUE(Shown("Canvas/GameLoss"));
    EXPECT_EQ(Hearts(), (std::vector<bool>{true, true, false}));
    // Half a second of frames later the level brings the player back and the screen goes.
    rt.Frames(40);
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    EXPECT_FALSE(Shown("Canvas/GameLoss"));
    EXPECT_TRUE(Shown("Canvas/ButtonPlay"));
}

// The shipped loss screen is a notice: nothing on it ends, restarts or resumes the run.
TEST_F(LevelScreens, TheLossNoticeHasNoButtons) {
    Play();
    game::PlayerProperty::Instance->TakeDamage(200);
    ASSERT_TRUE(Shown("Canvas/GameLoss"));
    // Both kinds of input are ruled out, since a key binding could trigger an action even on a
    // screen without buttons.
    EXPECT_EQ(Find("Canvas/GameLoss")->GetComponentInChildren<engine::Button>(), nullptr);
    EXPECT_EQ(Find("Canvas/GameLoss")->GetComponentInChildren<engine::KeyBinding>(), nullptr);
}

TEST_F(LevelScreens, PlayOnBringsThePlayerBackAtOnce) {
    Play();
    game::PlayerProperty::Instance->TakeDamage(200);
    // The handler is called directly because the shipped screen has no button for it. No frame
    // runs afterwards, so the return to play, the full 120 health and the refilled bar must all
    // happen within this call.
    Find("Canvas/GameLoss")->GetComponent<game::DisplayGameLoss>()->EventButtonPlay();
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    EXPECT_EQ(game::PlayerProperty::Instance->GetHPCurrent(), 120);
    EXPECT_FALSE(Shown("Canvas/GameLoss"));
    EXPECT_TRUE(Shown("Canvas/StatusBar"));
    EXPECT_FLOAT_EQ(ImageOf("Canvas/StatusBar/Hp/Fill")->fillAmount(), 1.0f);
}

TEST_F(LevelScreens, GameOverShowsThePointsAndTheBestAsLastSaved) {
    // The best label shows the saved 200 in every row, even when the run scored 350. A tie at 200
    // is not a new best, and a run in Level mode never counts for the ranking, however high it
    // scores.
    struct Case {
        int points;
        const char* best;
        game::StypeGamePlay mode;
        bool newBest;  // the screen says the run beat the best
    };
    // A record set by this very run is in the ranking at once but not yet in the save.
    for (const Case& c : {Case{350, "200", game::StypeGamePlay::EndLess, true},
                          Case{120, "200", game::StypeGamePlay::EndLess, false},
                          Case{200, "200", game::StypeGamePlay::EndLess, false},
                          Case{350, "200", game::StypeGamePlay::Level, false}}) {
        // Set before the scene loads; the mode is static, so it survives both the destroyed
        // manager and the reload.
        GameManager::stypeGamePlay = c.mode;
        // A fresh run: the managers of the last case go, the new scene brings its own.
        engine::Object::DestroyImmediate(&GameManager::Instance->gameObject());
        engine::PlayerPrefs::DeleteAll();
        // The record has to be stored before Load, because the new GameManager takes its ranking
        // from the save. Clearing first drops what the previous row saved, such as its 350.
        engine::PlayerPrefs::SetInt(GameManager::RatingKey(0), 200);
        Load(LevelObjects());
        rt.Frames(1);
        level = GameLevelManager::Instance;
        Play();
        level->AddPoint(c.points);
        // Lives go from 3 to 1, so the GameResult that follows uses the last one and ends in the
        // game over screen.
        level->LossLife(2);
        level->GameResult();
        EXPECT_TRUE(Shown("Canvas/GameOver"));
        EXPECT_FALSE(Shown("Canvas/StatusBar"));
        EXPECT_EQ(TextOf("Canvas/GameOver/Panel/Score/Value"), std::to_string(c.points));
        EXPECT_EQ(TextOf("Canvas/GameOver/Panel/Best/Value"), c.best);
        EXPECT_EQ(Find("Canvas/GameOver/Panel/NewBest")->activeSelf(), c.newBest) << c.points;
        const bool endless = c.mode == game::StypeGamePlay::EndLess;
        // The ranking holds the new record although the label still shows the old one: max(350,
        // 200) gives 350, max(120, 200) gives 200, and Level mode leaves 200.
        EXPECT_EQ(GameManager::Instance->GetPointRate(0), endless ? std::max(c.points, 200) : 200);
        // The game over is saved at once.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(GameManager::RatingKey(0), 0), endless ? std::max(c.points, 200) : 200);
    }
    // The last row leaves the static mode at Level; it is put back so that later tests do not run
    // in it.
    GameManager::stypeGamePlay = game::StypeGamePlay::EndLess;
}

// The loss screen's handlers, for a screen that wires them to buttons.
TEST_F(LevelScreens, LossHandlersLoadTheirScenes) {
    using Handler = void (game::DisplayGameLoss::*)();
    // Member function pointers let one loop call handlers that no button on the shipped screen
    // reaches.
    const std::pair<Handler, const char*> cases[] = {{&game::DisplayGameLoss::EventButtonResetGame, "Scenes Loading Level"},
                                                      {&game::DisplayGameLoss::EventButtonHome, "Menu Game"}};
    for (const auto& [handler, scene] : cases) {
        // Each row needs a fresh level, because the handler before it has left the play and asked
        // for another scene.
        Load(LevelObjects());
        rt.Frames(1);
        level = GameLevelManager::Instance;
        Play();
        level->GameResult();
        (Find("Canvas/GameLoss")->GetComponent<game::DisplayGameLoss>()->*handler)();
        EXPECT_EQ(SceneAskedFor(), scene);
    }
}

// The buttons that leave the level, with what puts each on screen first.
TEST_F(LevelScreens, LeavingButtonsLoadTheirScenes) {
    struct Case {
        const char* button;
        bool gameOver;
        const char* scene;
    };
    for (const Case& c : {Case{"Canvas/GameOver/Panel/Restart", true, "Scenes Loading Level"},
                          Case{"Canvas/GameOver/Panel/Home", true, "Menu Game"}}) {
        // Reloaded for each row, as a press on one of these buttons ends the level for the next
        // one.
        Load(LevelObjects());
        rt.Frames(1);
        level = GameLevelManager::Instance;
        Play();
        if (c.gameOver) level->LossLife(2);
        level->GameResult();
        Press(c.button);
        // The switch happens in the frame run by SceneAskedFor; the button path in the message
        // tells which row failed.
        EXPECT_EQ(SceneAskedFor(), c.scene) << c.button;
    }
}

}  // namespace
