/*
 * Plays whole headless games to check that a recorded run replays to the same end, and that bad
 * session options stop a run early. A run follows one path: the session prepares the host options,
 * a host is built from them and started, the session attaches, frames run until the host reports
 * the end, the session finishes and the host stops. One fixture uses a small scene whose panel
 * writes touches to a journal; the other plays the endless level with the bot. Game status and
 * time scale are static, so both fixtures reset them before a run and after a test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AutoplayTestSupport.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/PointerHandlers.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"
#include "tools/autoplay/AutoplayBot.h"
#include "tools/autoplay/AutoplaySession.h"
#include "tools/autoplay/InputRecorder.h"
#include "tools/autoplay/InputRecording.h"
#include "tools/host/GameHost.h"

using nlohmann::json;
using test::TempFolder;
using tools::AutoplaySession;
using tools::GameHost;
using tools::GivenOptions;
using tools::HostOptions;
using tools::SessionOptions;

namespace test {

// The touch panel of the test scene: every press draws a random number, kicks the ball by it
// and scores it, so that a replay that differs in any press, frame or draw ends elsewhere.
class TouchJournal : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
    ENGINE_TYPE(TouchJournal, engine::Behaviour)
public:
    // The list is static because the panel that fills it belongs to a host that is gone by the
    // time a test compares runs. Run clears it before a game and copies it afterwards.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    void OnPointerDown(const engine::PointerEventData& e) override {
        // The number is drawn before the null checks below, so a press moves the random sequence
        // on by one draw even without a ball or a level manager.
        const int draw = engine::Random::Range(0, 1000);
        Note("down", e, draw);
        // The draw gives a sideways kick from -3 to 3 and an upward one from 0 to 4. A draw of 123
        // pushes by (1, 3) and scores 3 points, so one differing draw shows in the ball's position
        // and usually in the points too.
        if (_ball) _ball->AddForce({static_cast<float>(draw % 7) - 3.0f, static_cast<float>(draw % 5)},
                                   engine::ForceMode2D::Impulse);
        if (game::GameLevelManager::Instance) game::GameLevelManager::Instance->AddPoint(draw % 10);
    }
    void OnPointerUp(const engine::PointerEventData& e) override { Note("up", e, 0); }

private:
    void Note(const char* what, const engine::PointerEventData& e, int draw) {
        std::ostringstream line;
        // The frame number is part of the line, so a press replayed even one frame late makes the
        // journals differ.
        line << engine::Time::frameCount() << " " << what << " " << e.pointerId << " " << draw;
        Lines().push_back(line.str());
    }
    engine::Ref<engine::Rigidbody2D> _ball;
};

// Registration lets the scene text below create the panel by its type name and fill the private
// _ball from a reference to the Ball object.
ENGINE_REGISTER(TouchJournal) { t.Field("_ball", &TouchJournal::_ball); }

}  // namespace test

namespace {

// The panel's anchors run from 0 to 1 with no extra size, so it fills the canvas and a touch
// anywhere reaches the journal. The ground's top edge lies at -2 + 0.5 = -1.5, below the ball's
// start at 10, so the ball has room to fall and be kicked about.
const char* kTestScene = R"({"objects": [
  {"name": "Managers", "components": [{"type": "GameManager"}]},
  {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5}]},
  {"name": "Ball", "position": [0, 10], "components": [
    {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.5}]},
  {"name": "Ground", "position": [0, -2], "components": [{"type": "BoxCollider2D", "size": [100, 1]}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "TouchJournal", "_ball": {"ref": "Ball", "component": "Rigidbody2D"}}]}
  ]}
]})";

// The game's statics outlive a host; each process starts with them fresh, so each run here does.
void ResetGameStatics() {
    game::GameManager::gameStatus = game::GameStatus::MenuGame;
    game::GameManager::stypeGamePlay = game::StypeGamePlay::EndLess;
    // The scale is global: a run that ended with time slowed or stopped would otherwise pass that
    // on to the next one.
    engine::Time::SetTimeScale(1.0f);
}

// What one run ended with.
struct RunResult {
    std::vector<std::string> journal;
    // Position as "x,y" text, left empty when the scene has no Ball or the run never started.
    std::string ball;
    std::string report;
};

// An assets folder with the project's settings and the one scene of the test.
class SessionRun : public ::testing::Test {
protected:
    SessionRun() {
        // The real project settings are kept and only the scene list is replaced, so the test
        // scene runs under the same settings as the game.
        json project = json::parse(TempFolder::Read(std::filesystem::path(SKYLINE_TEST_ASSETS) / "project.json"));
        project["scenes"] = json::array({{{"name", "Bot Test"}, {"file", "scenes/bot_test.json"}}});
        std::filesystem::create_directories(assets / "scenes");
        TempFolder::Write(assets / "project.json", project.dump(1));
        TempFolder::Write(assets / "scenes" / "bot_test.json", kTestScene);
    }
    ~SessionRun() override { ResetGameStatics(); }

    // Seed, width and height are deliberate values: a later test expects to read 77, 640 and 360
    // back out of a recording made with them.
    HostOptions Options() const {
        HostOptions options;
        options.assets = assets;
        options.headless = true;
        options.inMemoryPrefs = true;
        options.seed = 77;
        options.width = 640;
        options.height = 360;
        return options;
    }

    // A whole run as the app makes it. `touch` may inject input before each frame, like a person.
    template <class Touch>
    RunResult Run(SessionOptions session, HostOptions options, GivenOptions given, Touch touch) {
        ResetGameStatics();
        test::TouchJournal::Lines().clear();
        AutoplaySession autoplay(std::move(session));
        RunResult result;
        // Prepare may change the options, since a replay takes its seed, scene, window and length
        // from the recording. The host must therefore be built after it. A failure here or at
        // start returns an empty result.
        if (!autoplay.Prepare(options, given)) return result;
        GameHost host(options);
        if (!host.Start() || !autoplay.Attach(host)) return result;
        while (true) {
            // Input goes in before the frame that should see it, so what is injected while
            // framesRun() is 2 belongs to the next frame to run.
            touch(host);
            if (!host.Frame()) break;
        }
        // Finish and the look at the ball both need the live host, so they come before Stop.
        EXPECT_TRUE(autoplay.Finish(host));
        if (auto* ball = host.runtime().activeScene().Find("Ball")) {
            std::ostringstream pose;
            // Nine significant digits are enough to tell any two different floats apart, so equal
            // text means equal positions.
            pose.precision(9);
            const engine::Vector2 p = ball->GetComponent<engine::Rigidbody2D>()->position();
            pose << p.x << "," << p.y;
            result.ball = pose.str();
        }
        host.Stop();
        result.journal = test::TouchJournal::Lines();
        return result;
    }

    // Members are built in this order, and assets is made from folder, so folder has to stay
    // first.
    TempFolder folder;
    std::filesystem::path assets = folder / "assets";
};

// Presses and releases at changing places, with two fingers at times, and a key.
void Fidget(GameHost& host) {
    // Touches depend on the frame number alone, so the pattern is the same in each recorded run.
    // Finger 0 is down for 4 frames out of 9 and finger 1 for 11 out of 23, which makes them
    // overlap at times.
    const std::int64_t f = host.framesRun();
    engine::Input& input = host.input();
    // The x moves with the frame and stays between 0.5 and 599.5, inside the 640 pixel window. The
    // fractions show whether a recording keeps positions finer than whole pixels.
    if (f % 9 == 2) input.InjectPointerDown(0, {static_cast<float>(f % 600) + 0.5f, 100.25f});
    if (f % 9 == 6) input.InjectPointerUp(0, {static_cast<float>(f % 600) + 0.5f, 120.0f});
    if (f % 23 == 4) input.InjectPointerDown(1, {320.0f, 180.0f});
    if (f % 23 == 15) input.InjectPointerUp(1, {330.0f, 181.0f});
    // The journal notes pointers only, so the key adds a second kind of event to the recording
    // without adding journal lines.
    if (f % 31 == 0) input.InjectKey("Space", true);
    if (f % 31 == 3) input.InjectKey("Space", false);
}

// Injects nothing, so during a replay the touches can come only from the recording.
void Hands(GameHost&) {}

}  // namespace

TEST_F(SessionRun, AReplayRepeatsTheRecordedRunExactly) {
    SessionOptions recordOptions;
    recordOptions.record = folder / "run.jsonl";
    recordOptions.report = folder / "recorded.json";
    HostOptions options = Options();
    options.frames = 300;
    const RunResult recorded = Run(recordOptions, options, {true, false, true, true}, Fidget);
    // Guards against two empty journals passing as equal. Over frames 0 to 299 Fidget sends 34
    // presses and 33 releases with finger 0 and 13 of each with finger 1, 93 in all, well above
    // 40.
    ASSERT_GT(recorded.journal.size(), 40u) << "the presses reached the panel";

    SessionOptions replayOptions;
    replayOptions.replay = folder / "run.jsonl";
    replayOptions.report = folder / "replayed.json";
    // No option is marked as given and no frame count is set, so the replay has to stop at 300
    // frames by what the recording says.
    const RunResult replayed = Run(replayOptions, Options(), {}, Hands);

    EXPECT_EQ(replayed.journal, recorded.journal);
    EXPECT_EQ(replayed.ball, recorded.ball);
    const json a = json::parse(TempFolder::Read(folder / "recorded.json"));
    const json b = json::parse(TempFolder::Read(folder / "replayed.json"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a["frames"], 300);
    EXPECT_EQ(a["scene"], "Bot Test");
    EXPECT_GT(a["points"].get<int>(), 0);
}

TEST_F(SessionRun, AReplayTakesSeedSceneWindowAndLengthFromItsRecording) {
    SessionOptions recordOptions;
    recordOptions.record = folder / "run.jsonl";
    HostOptions options = Options();
    options.frames = 40;
    Run(recordOptions, options, {true, false, true, true}, Fidget);

    // The second member is the recording to replay. The host options start from their defaults, so
    // the values checked below can come only from the file.
    AutoplaySession replay(SessionOptions{std::nullopt, folder / "run.jsonl", std::nullopt, false, {}});
    HostOptions fresh;
    ASSERT_TRUE(replay.Prepare(fresh, {}));
    EXPECT_EQ(fresh.seed, 77u);
    // The recorded run never named a scene in its options; the recording holds the one that was
    // actually played.
    EXPECT_EQ(fresh.scene, "Bot Test");
    EXPECT_EQ(fresh.width, 640);
    EXPECT_EQ(fresh.height, 360);
    EXPECT_EQ(fresh.frames, 40);

    // What the command line gave stays, with a warning where the run will differ.
    engine::LogCapture log;
    AutoplaySession told(SessionOptions{std::nullopt, folder / "run.jsonl", std::nullopt, false, {}});
    HostOptions given;
    given.seed = 5;
    given.frames = 10;
    // The flags tell Prepare which options were given by hand, here the seed and the frame count.
    // Those keep 5 and 10 although the recording says 77 and 40.
    ASSERT_TRUE(told.Prepare(given, {true, false, false, true}));
    EXPECT_EQ(given.seed, 5u);
    EXPECT_EQ(given.frames, 10);
    EXPECT_TRUE(log.Contains("recorded with seed 77, run with 5", engine::LogLevel::Warning));
}

TEST_F(SessionRun, BrokenOrClashingOptionsStopBeforeTheGameStarts) {
    TempFolder::Write(folder / "foreign.jsonl", "{\"objects\": []}\n");
    struct Case {
        const char* name;
        SessionOptions options;
        const char* message;
    };
    // The last case names a file that is no recording as well, yet the clash between replay and
    // autoplay must still be reported.
    const std::vector<Case> cases = {
        {"missing recording", {std::nullopt, folder / "none.jsonl", std::nullopt, false, {}}, "none.jsonl: no such file"},
        {"foreign file", {std::nullopt, folder / "foreign.jsonl", std::nullopt, false, {}}, "not an input recording"},
        {"replay and autoplay", {std::nullopt, folder / "foreign.jsonl", std::nullopt, true, {}}, "cannot be used together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Quiet keeps the expected errors off the test output, while the capture still receives
        // them for the check below.
        engine::Log::SetQuiet(true);
        engine::LogCapture log;
        AutoplaySession session(c.options);
        HostOptions options = Options();
        EXPECT_FALSE(session.Prepare(options, {}));
        engine::Log::SetQuiet(false);
        EXPECT_TRUE(log.Contains(c.message, engine::LogLevel::Error));
    }
}

TEST_F(SessionRun, AnOutputThatCannotBeWrittenStopsTheRunBeforeItsFirstFrame) {
    SessionOptions record;
    // The folder is never created, so the file cannot be opened. Prepare still succeeds, because
    // the failure is expected only from Attach, after the host has started and before a frame has
    // run.
    record.record = folder / "missing-folder" / "run.jsonl";
    SessionOptions report;
    report.report = folder / "missing-folder" / "report.json";
    for (const SessionOptions& options : {record, report}) {
        engine::Log::SetQuiet(true);
        engine::LogCapture log;
        AutoplaySession session(options);
        HostOptions host = Options();
        ASSERT_TRUE(session.Prepare(host, {}));
        GameHost game(host);
        ASSERT_TRUE(game.Start());
        EXPECT_FALSE(session.Attach(game));
        engine::Log::SetQuiet(false);
        EXPECT_TRUE(log.Contains("missing-folder", engine::LogLevel::Error));
    }
}

// The endless level itself, with every system the app has.
class EndlessRun : public ::testing::Test {
protected:
    ~EndlessRun() override { ResetGameStatics(); }

    static HostOptions Options(std::int64_t frames, std::uint64_t seed) {
        HostOptions options;
        options.assets = SKYLINE_TEST_ASSETS;
        options.headless = true;
        options.inMemoryPrefs = true;
        options.scene = "Game Endless";
        options.frames = frames;
        options.seed = seed;
        return options;
    }

    // Runs the level, reporting; the player's last position as text.
    std::string Run(SessionOptions session, HostOptions options, GivenOptions given, int* presses = nullptr) {
        ResetGameStatics();
        AutoplaySession autoplay(std::move(session));
        if (!autoplay.Prepare(options, given)) return "not prepared";
        GameHost host(options);
        if (!host.Start()) return "not started";
        if (!autoplay.Attach(host)) return "not attached";
        // The loop body is empty because the bot or the recording supplies the input; Frame
        // returns false once the run is over.
        while (host.Frame()) {
        }
        EXPECT_TRUE(autoplay.Finish(host));
        // A count is stored only when the caller asked for one and the session has a bot.
        if (presses && autoplay.bot()) *presses = autoplay.bot()->presses();
        std::ostringstream pose;
        pose.precision(9);
        // The player is read before Stop, while the level still exists. Without a player or a body
        // the text stays empty.
        if (auto* player = game::PlayerProperty::Instance; player && player->body())
            pose << player->body()->position().x << "," << player->body()->position().y;
        host.Stop();
        return pose.str();
    }

    TempFolder folder;
};

TEST_F(EndlessRun, TheBotChoosesACharacterAndKeepsTheRunGoingForAMinute) {
    SessionOptions session;
    session.autoplay = true;
    session.report = folder / "report.json";
    int presses = 0;
    // 60 * 60 is 3600 frames, a minute at 60 frames a second. More than 55 seconds of play leaves
    // the bot under 5 seconds to get past the character choice.
    Run(session, Options(60 * 60, 3), {true, true, true, true}, &presses);
    const json report = json::parse(TempFolder::Read(folder / "report.json"));
    EXPECT_EQ(report["scene"], "Game Endless");
    EXPECT_EQ(report["gameStatus"], "Playing") << report.dump(1);
    EXPECT_GT(report["secondsPlaying"].get<double>(), 55.0) << "the character was chosen within seconds";
    EXPECT_GT(report["points"].get<int>(), 100);
    EXPECT_GT(presses, 10);
}

TEST_F(EndlessRun, ARecordedBotRunReplaysToTheSameEnd) {
    SessionOptions record;
    record.autoplay = true;
    record.record = folder / "bot.jsonl";
    record.report = folder / "recorded.json";
    const std::string recorded = Run(record, Options(60 * 20, 11), {true, true, true, true});

    SessionOptions replay;
    replay.replay = folder / "bot.jsonl";
    replay.report = folder / "replayed.json";
    // Scene, seed and length are left unset on purpose: the replay must take them from the
    // recording. Autoplay is off too, so the presses come from the file and not from a second bot.
    HostOptions options;
    options.assets = SKYLINE_TEST_ASSETS;
    options.headless = true;
    options.inMemoryPrefs = true;
    const std::string replayed = Run(replay, options, {});

    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(json::parse(TempFolder::Read(folder / "replayed.json")), json::parse(TempFolder::Read(folder / "recorded.json")));
    std::string error;
    const auto recording = tools::InputRecording::Load(folder / "bot.jsonl", error);
    ASSERT_TRUE(recording) << error;
    // A recording with hardly any events would make the comparison above prove little.
    EXPECT_GT(recording->events.size(), 10u);
    EXPECT_EQ(recording->endFrame, 60 * 20);
}
