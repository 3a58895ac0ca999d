#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tools/host/GameHost.h"

namespace test {

// The names of the objects a player touches, as the shipped scenes place them.
namespace paths {
inline constexpr const char* kMenu = "Canvas/MainMenu";
inline constexpr const char* kEndless = "Canvas/MainMenu/Endless";
inline constexpr const char* kSound = "Canvas/MainMenu/Sound";
inline constexpr const char* kRankingButton = "Canvas/MainMenu/RankingButton";
inline constexpr const char* kRanking = "Canvas/MainMenu/Ranking";
inline constexpr const char* kRankingBest = "Canvas/MainMenu/Ranking/Panel/Best/Value";
inline constexpr const char* kRankingClose = "Canvas/MainMenu/Ranking/Panel/Close";
inline constexpr const char* kReset = "Canvas/MainMenu/Reset";
inline constexpr const char* kConfirm = "Canvas/ConfirmReset";
inline constexpr const char* kConfirmErase = "Canvas/ConfirmReset/Panel/Erase";
inline constexpr const char* kConfirmCancel = "Canvas/ConfirmReset/Panel/Cancel";
inline constexpr const char* kNotice = "Canvas/MainMenu/Notice";
inline constexpr const char* kNoticeText = "Canvas/MainMenu/Notice/Text";
inline constexpr const char* kLoadingFill = "Canvas/Loading/Bar/Fill";

inline constexpr const char* kSelection = "Level/Canvas/Selection";
inline constexpr const char* kSon = "Level/Canvas/Selection/Characters/Son";
inline constexpr const char* kControl = "Level/Canvas/Control";
inline constexpr const char* kStatusBar = "Level/Canvas/StatusBar";
inline constexpr const char* kStatusScore = "Level/Canvas/StatusBar/Score/Value";
inline constexpr const char* kPauseButton = "Level/Canvas/ButtonPlay/Pause";
inline constexpr const char* kPause = "Level/Canvas/Pause";
inline constexpr const char* kPauseResume = "Level/Canvas/Pause/Panel/Resume";
inline constexpr const char* kPauseHome = "Level/Canvas/Pause/Panel/Home";
inline constexpr const char* kPauseSound = "Level/Canvas/Pause/Panel/Sound";
inline constexpr const char* kPauseSoundIcon = "Level/Canvas/Pause/Panel/Sound/Icon";
inline constexpr const char* kLoss = "Level/Canvas/GameLoss";
inline constexpr const char* kGameOver = "Level/Canvas/GameOver";
inline constexpr const char* kGameOverScore = "Level/Canvas/GameOver/Panel/Score/Value";
inline constexpr const char* kGameOverBest = "Level/Canvas/GameOver/Panel/Best/Value";
inline constexpr const char* kGameOverRestart = "Level/Canvas/GameOver/Panel/Restart";
inline constexpr const char* kGameOverHome = "Level/Canvas/GameOver/Panel/Home";
}  // namespace paths

inline constexpr const char* kMenuScene = "Menu Game";
inline constexpr const char* kLoadingScene = "Scenes Loading Level";
inline constexpr const char* kEndlessScene = "Game Endless";

// A save file in a fresh folder, removed with the folder.
class TempSave {
public:
    TempSave();
    ~TempSave();
    TempSave(const TempSave&) = delete;
    TempSave& operator=(const TempSave&) = delete;
    const std::filesystem::path& file() const { return _file; }

private:
    std::filesystem::path _folder;
    std::filesystem::path _file;
};

struct RunOptions {
    std::optional<std::filesystem::path> prefs{};  // empty: the save lives in memory
    int width = 1280;
    int height = 720;
    bool draw = false;  // the software renderer, for screenshots
    std::string ads = "off";  // "sim": ads load after a short delay
    std::string scene{};      // empty: the first scene, as the game starts
};

// The whole game as a player starts it: the first scene of the list with every system, headless,
// driven by fingers on the screen (injected pointer events at the buttons' rects).
class GameRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void StartGame(RunOptions options = {});
    // Quits as the game quits (the quit hooks save), then every static is back to program start.
    void QuitGame();

    void Frames(int count);
    // Frames until `done` holds, at most `maxFrames`; true when it held.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames);
    std::string SceneName();

    engine::GameObject* Find(std::string_view path);
    bool Shown(std::string_view path);
    std::string TextOf(std::string_view path);
    std::string SpriteOf(std::string_view path);
    float FillOf(std::string_view path);
    template <class T>
    T* ComponentOf(std::string_view path) {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Where a finger lands on an object: the centre of its rect, in output pixels, freshly laid out.
    engine::Vector2 CentreOf(std::string_view path);
    // A finger taps the object: down, a frame, up, a frame. Fails when the object is hidden or
    // something else is on top of it there.
    void Tap(std::string_view path);
    // A finger goes down on the object (and one frame runs) / comes up again.
    void PressDown(std::string_view path, int finger = 0);
    void LiftUp(int finger = 0);
    // A key goes down, a frame, up, a frame.
    void PressKey(std::string_view key);

    // The window events the platform sends, through the real event queue.
    void SendWindowEvent(unsigned char windowEvent);
    void SendAppEvent(unsigned int type);

    // Menu → endless → loading → level with the selection screen up; then the Son card → play.
    void OpenEndlessFromTheMenu();
    void ChooseSonAndPlay();
    // The player falls below the view, as if it had missed every roof: the level sees a death.
    void DropPlayerIntoTheVoid();
    // Swings with the panel held for `holdFrames`, then lets go for `releaseFrames`.
    void Swing(int holdFrames, int releaseFrames);

    std::unique_ptr<tools::GameHost> host;
    engine::Vector2 _lastPress;
};

}  // namespace test
