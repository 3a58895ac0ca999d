/*
 * Checks that input events survive the trip from a live Input into a recording file and back out
 * into another Input at the same frames. A recorder attached to an Input stores what is
 * dispatched, stamped with the frame last passed to SetFrame. Load and Parse turn the text back
 * into a header, a list of events and an optional end frame, and a replay injects those events
 * frame by frame. Event lists are compared through Describe. The remaining tests hand broken or
 * extreme text to the parser and pin the reason it gives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "AutoplayTestSupport.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "tools/autoplay/InputRecorder.h"
#include "tools/autoplay/InputRecording.h"
#include "tools/autoplay/InputReplay.h"

using engine::Input;
using engine::InputEvent;
using engine::InputEventKind;
using tools::InputRecorder;
using tools::InputRecording;
using tools::InputReplay;
using tools::RecordedEvent;
using test::Describe;
using test::TempFolder;

namespace {

// The round-trip test repeats these values one by one, so a change here has to be made there too.
// The format version is left at its default, which must come back equal to kFormatVersion.
tools::RecordingHeader Header() {
    tools::RecordingHeader header;
    header.gameVersion = "0.1.0";
    header.seed = 18446744073709551615ull;  // the whole range of a seed survives
    header.scene = "Game Endless";
    header.width = 1280;
    header.height = 720;
    return header;
}

// Every kind, with positions that are not round in binary.
std::vector<RecordedEvent> EveryKind() {
    // Frames must not go backwards, since the parser refuses that, but they may repeat: two events
    // share frame 0 and two share frame 3, so the order inside one frame is covered as well.
    return {
        {0, {InputEventKind::PointerDown, 20, {640.0f, 360.0f}, {}}},
        {0, {InputEventKind::PointerMove, 20, {0.1f, 1234.567f}, {}}},
        {3, {InputEventKind::PointerUp, 20, {-3.25f, 719.999f}, {}}},
        {3, {InputEventKind::KeyDown, 0, {}, "Space"}},
        {4, {InputEventKind::KeyUp, 0, {}, "Space"}},
        {9, {InputEventKind::ButtonDown, 2, {}, "a"}},
        {2147483646, {InputEventKind::ButtonUp, 2, {}, "a"}},
    };
}

// A valid first line without its line break; callers append the break themselves. The line-end
// test reads its seed of 7 back.
const char* kHeaderLine =
    R"({"format":"skyline-input","version":1,"game":"0.1.0","seed":7,"scene":"Game Endless","window":[1280,720]})";

}  // namespace

TEST(InputRecordingFile, WrittenAndReadBackEqualsTheEvents) {
    TempFolder folder;
    InputRecording recording;
    recording.header = Header();
    recording.events = EveryKind();
    // The end frame is a count, not the last index: 2147483647 frames are frames 0 to 2147483646,
    // so the last event of EveryKind just fits.
    recording.endFrame = 2147483647;  // near the most a recording may hold
    std::string error;
    ASSERT_TRUE(recording.Save(folder / "run.jsonl", error)) << error;

    const auto read = InputRecording::Load(folder / "run.jsonl", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->header.formatVersion, InputRecording::kFormatVersion);
    EXPECT_EQ(read->header.gameVersion, "0.1.0");
    // This is 2^64 - 1. It fits neither a signed 64-bit integer nor a double, which would round it
    // to 2^64, so the seed must stay an unsigned integer on the whole way.
    EXPECT_EQ(read->header.seed, 18446744073709551615ull);
    EXPECT_EQ(read->header.scene, "Game Endless");
    EXPECT_EQ(read->header.width, 1280);
    EXPECT_EQ(read->header.height, 720);
    EXPECT_EQ(Describe(read->events), Describe(recording.events));
    EXPECT_EQ(read->endFrame, 2147483647);
    // Positions are exact: a replay must press the very same pixel.
    EXPECT_EQ(read->events[1].event.position.x, 0.1f);
    EXPECT_EQ(read->events[1].event.position.y, 1234.567f);
}

TEST(InputRecordingFile, RecorderWritesWhatTheInputHandledWithItsFrame) {
    TempFolder folder;
    Input input;
    std::vector<RecordedEvent> handled;
    std::int64_t frame = 0;
    // The listener captures frame by reference and so stamps each event with the loop's current
    // value. That gives a list made without the recorder to compare the file against.
    input.AddListener([&](const InputEvent& e) { handled.push_back({frame, e}); });
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Start(input, folder / "run.jsonl", Header(), error)) << error;

    // The loop reuses the outer variable on purpose; a new one declared here would leave the
    // listener stamping every event with 0.
    for (frame = 0; frame < 6; ++frame) {
        // The frame has to be set before the events are dispatched. Set afterwards, the events of
        // frame 1 would be stored under frame 0 and no longer match the listener's list.
        recorder.SetFrame(frame);
        if (frame == 1) {
            input.InjectPointerDown(20, {100.5f, 200.25f});
            input.InjectKey("space", true);  // recorded under SDL's spelling
        }
        if (frame == 2) input.InjectPointerMove(20, {101.0f, 201.0f});
        if (frame == 4) {
            input.InjectPointerUp(20, {102.0f, 202.0f});
            input.InjectPointerUp(5, {0.0f, 0.0f});     // never went down: the input drops it
            input.InjectKey("Space", false);
        }
        // Injecting only queues an event; listener and recorder get it here, while frame still has
        // the value it was injected under.
        input.DispatchQueued();
    }
    // Frames 0 to 5 have run, so the count to close the recording with is 6.
    ASSERT_TRUE(recorder.Finish(6, error)) << error;

    // Pointer down, key down, move, pointer up and key up make five; the release of pointer 5 is
    // not among them. Index 1 is the key press, the second event injected in frame 1.
    ASSERT_EQ(handled.size(), 5u);
    EXPECT_EQ(handled[1].event.key, "Space");
    const auto read = InputRecording::Load(folder / "run.jsonl", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(Describe(read->events), Describe(handled));
    EXPECT_EQ(read->endFrame, 6);
    EXPECT_EQ(read->header.scene, "Game Endless");
}

TEST(InputRecordingFile, ARunCutShortLeavesEveryFrameWrittenAndNoEndLine) {
    TempFolder folder;
    Input input;
    {
        // The inner block destroys the recorder before the file is read, so whatever Load finds
        // was written without any help from Finish.
        InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Start(input, folder / "run.jsonl", Header(), error)) << error;
        recorder.SetFrame(3);
        input.InjectPointerDown(20, {1.0f, 2.0f});
        input.DispatchQueued();
        recorder.SetFrame(4);
        // Gone without Finish: the process was killed here.
    }
    std::string error;
    const auto read = InputRecording::Load(folder / "run.jsonl", error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->events.size(), 1u);
    EXPECT_EQ(read->events[0].frame, 3);
    EXPECT_FALSE(read->endFrame);
    // With no end line the length comes from the last event: frame 3 must still be run, so 3 + 1 =
    // 4 frames.
    EXPECT_EQ(InputReplay(*read).FramesToRun(), 4);
}

TEST(InputRecordingFile, RecorderThatCannotCreateItsFileSaysSo) {
    TempFolder folder;
    Input input;
    InputRecorder recorder;
    std::string error;
    // Start does not create the missing parent folder. It has to fail with the path in its message
    // and leave the recorder not recording.
    EXPECT_FALSE(recorder.Start(input, folder / "no-such-folder" / "run.jsonl", Header(), error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_FALSE(recorder.recording());
}

TEST(InputReplayTest, InjectsTheSameEventsAtTheSameFrames) {
    InputRecording recording;
    recording.header = Header();
    // Frames 1, 3, 4 and 6 have no events and must inject nothing, while frames 0 and 5 have two
    // each, whose order must hold.
    recording.events = {
        {0, {InputEventKind::PointerDown, 20, {10.0f, 20.0f}, {}}},
        {0, {InputEventKind::PointerDown, 21, {30.0f, 40.0f}, {}}},
        {2, {InputEventKind::PointerUp, 21, {30.0f, 40.0f}, {}}},
        {5, {InputEventKind::KeyDown, 0, {}, "F"}},
        {5, {InputEventKind::PointerUp, 20, {11.0f, 21.0f}, {}}},
    };
    recording.endFrame = 7;
    InputReplay replay(recording);
    // The end frame wins over the last event: the event at frame 5 alone would give 6 frames, but
    // the recording says 7.
    EXPECT_EQ(replay.FramesToRun(), 7);

    Input input;
    std::vector<RecordedEvent> handled;
    std::int64_t frame = 0;
    input.AddListener([&](const InputEvent& e) { handled.push_back({frame, e}); });
    for (frame = 0; frame < 7; ++frame) {
        // Injection comes before the dispatch of the same frame; the other way round each event
        // would be handled one frame late.
        replay.InjectFrame(input, frame);
        input.DispatchQueued();
    }
    EXPECT_EQ(Describe(handled), Describe(recording.events));
    EXPECT_TRUE(replay.finished());
}

TEST(InputReplayTest, WithoutAnEndLineRunsToTheFrameAfterTheLastEvent) {
    InputRecording recording;
    recording.events = {{41, {InputEventKind::KeyDown, 0, {}, "F"}}};
    EXPECT_EQ(InputReplay(recording).FramesToRun(), 42);
    EXPECT_EQ(InputReplay(InputRecording{}).FramesToRun(), 0);
    // Adding one to the largest int64 would overflow, which is undefined for signed integers. A
    // recording built in code does not pass the parser's frame limit, so FramesToRun has to cope
    // by itself, and the result must still be positive.
    recording.events = {{std::numeric_limits<std::int64_t>::max(), {InputEventKind::KeyDown, 0, {}, "F"}}};
    EXPECT_GT(InputReplay(recording).FramesToRun(), 0);
}

namespace {

// One text the parser must refuse. The name only labels the failing row in the test output.
struct BrokenCase {
    const char* name;
    std::string text;
    const char* message;  // part of the error
};

std::string WithHeader(std::string lines) { return std::string(kHeaderLine) + "\n" + lines; }

}  // namespace

TEST(InputRecordingFile, BrokenRecordingsAreRefusedWithAReason) {
    // The rows down to the empty window break the header, the later ones a line after it. In the
    // row that ends too early, an end of 5 covers frames 0 to 4, so an event at frame 5 lies
    // outside the run.
    const std::vector<BrokenCase> cases = {
        {"empty", "", "the file is empty"},
        {"only blank lines", "\n  \n\n", "the file is empty"},
        {"a picture", "\x89PNG\r\n\x1a\n", "not an input recording: the first line is not JSON"},
        {"another JSON file", R"({"objects": []})", "not an input recording"},
        {"a report", R"({"format": "skyline-report", "version": 1})", "\"format\": \"skyline-input\""},
        {"header after a blank line", std::string("\n") + kHeaderLine, "the header must be the first line"},
        {"newer format", R"({"format":"skyline-input","version":2,"game":"9","seed":1,"scene":"S","window":[1,1]})",
         "newer build (format version 2"},
        {"version zero", R"({"format":"skyline-input","version":0,"game":"9","seed":1,"scene":"S","window":[1,1]})",
         "unknown format version 0"},
        {"no seed", R"({"format":"skyline-input","version":1,"game":"0.1.0","scene":"S","window":[1,1]})", "\"seed\""},
        {"negative seed", R"({"format":"skyline-input","version":1,"game":"0.1.0","seed":-1,"scene":"S","window":[1,1]})",
         "\"seed\""},
        {"no scene", R"({"format":"skyline-input","version":1,"game":"0.1.0","seed":1,"window":[1,1]})", "\"scene\""},
        {"empty window", R"({"format":"skyline-input","version":1,"game":"0.1.0","seed":1,"scene":"S","window":[0,720]})",
         "\"window\""},
        {"bad line", WithHeader(R"({"frame": 1, "kind": "pointerDown")"), "line 2: not a JSON object"},
        {"a list for a line", WithHeader("[1, 2]"), "line 2: not a JSON object"},
        {"frames going backwards",
         WithHeader("{\"frame\":5,\"kind\":\"keyDown\",\"key\":\"F\"}\n{\"frame\":3,\"kind\":\"keyUp\",\"key\":\"F\"}"),
         "line 3: frame 3 comes after frame 5; frames must not go backwards"},
        {"unknown event kind", WithHeader(R"({"frame":1,"kind":"tap","id":0,"x":1,"y":2})"),
         "line 2: unknown event kind 'tap'"},
        {"no kind", WithHeader(R"({"frame":1,"id":0,"x":1,"y":2})"), "line 2: needs the event kind"},
        {"negative frame", WithHeader(R"({"frame":-1,"kind":"keyDown","key":"F"})"), "line 2: needs a frame number"},
        {"fractional frame", WithHeader(R"({"frame":1.5,"kind":"keyDown","key":"F"})"), "line 2: needs a frame number"},
        {"pointer without a position", WithHeader(R"({"frame":1,"kind":"pointerDown","id":0,"x":1})"),
         "line 2: pointerDown needs its position"},
        {"pointer with a text position", WithHeader(R"({"frame":1,"kind":"pointerUp","id":0,"x":"1","y":2})"),
         "line 2: pointerUp needs its position"},
        {"pointer without an id", WithHeader(R"({"frame":1,"kind":"pointerMove","x":1,"y":2})"),
         "line 2: pointerMove needs the pointer"},
        {"pointer id out of range", WithHeader(R"({"frame":1,"kind":"pointerDown","id":99999999999,"x":1,"y":2})"),
         "line 2: pointerDown needs the pointer"},
        {"key without a name", WithHeader(R"({"frame":1,"kind":"keyDown","key":""})"), "line 2: keyDown needs the key's name"},
        {"button without a controller", WithHeader(R"({"frame":1,"kind":"buttonDown","key":"a"})"),
         "line 2: buttonDown needs the controller"},
        {"end before its last event", WithHeader("{\"frame\":5,\"kind\":\"keyDown\",\"key\":\"F\"}\n{\"end\":5}"),
         "line 3: the run ends after 5 frames, before its event at frame 5"},
        {"end that is not a number", WithHeader(R"({"end":"soon"})"), "line 2: the end line needs"},
        {"a line after the end", WithHeader("{\"end\":3}\n{\"frame\":5,\"kind\":\"keyDown\",\"key\":\"F\"}"),
         "line 3: nothing may follow the end line"},
        // A run that would never end: the frame after the last event does not fit in int64.
        {"an event at the last int64 frame", WithHeader(R"({"frame":9223372036854775807,"kind":"keyDown","key":"F"})"),
         "line 2: frame 9223372036854775807 is past the last frame a recording may hold (2147483647)"},
        {"an end past the limit", WithHeader(R"({"end":9223372036854775807})"), "past the most a recording may hold"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(InputRecording::Parse(c.text, error));
        // Only a part of the message is compared, so its wording may grow around that part, but
        // line numbers and quoted names must stay.
        EXPECT_NE(error.find(c.message), std::string::npos) << "error was: " << error;
    }
}

TEST(InputRecordingFile, TheLongestRecordingAFileMayHoldStillEnds) {
    std::string error;
    // Frame 2147483647 is the last one allowed, so the end may be one more, 2147483648. That no
    // longer fits a signed 32-bit integer, so frame counts need 64 bits.
    const auto longest = InputRecording::Parse(
        WithHeader("{\"frame\":2147483647,\"kind\":\"keyDown\",\"key\":\"F\"}\n{\"end\":2147483648}"), error);
    ASSERT_TRUE(longest) << error;
    EXPECT_EQ(InputReplay(*longest).FramesToRun(), 2147483648);
    // Without an end line the same length is reached by adding one to the last event's frame.
    const auto unended =
        InputRecording::Parse(WithHeader("{\"frame\":2147483647,\"kind\":\"keyDown\",\"key\":\"F\"}"), error);
    ASSERT_TRUE(unended) << error;
    EXPECT_EQ(InputReplay(*unended).FramesToRun(), 2147483648);
}

TEST(InputRecordingFile, ToleratesWindowsLineEndsAndTrailingBlankLines) {
    // Cut at each newline, this text leaves a carriage return after the header, after the event
    // and alone on the last line. That last one must count as blank, not as a broken event.
    const std::string text = std::string(kHeaderLine) + "\r\n{\"frame\":2,\"kind\":\"keyDown\",\"key\":\"F\"}\r\n\r\n";
    std::string error;
    const auto read = InputRecording::Parse(text, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->events.size(), 1u);
    EXPECT_EQ(read->events[0].event.key, "F");
    EXPECT_EQ(read->header.seed, 7u);
}

TEST(InputRecordingFile, LoadNamesTheFileInItsError) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(InputRecording::Load(folder / "missing.jsonl", error));
    EXPECT_NE(error.find("missing.jsonl: no such file"), std::string::npos) << error;

    // Parse errors get the file's name in front of the line number, just as the missing file does.
    TempFolder::Write(folder / "broken.jsonl", WithHeader(R"({"frame":1,"kind":"jump"})"));
    EXPECT_FALSE(InputRecording::Load(folder / "broken.jsonl", error));
    EXPECT_NE(error.find("broken.jsonl: line 2: unknown event kind 'jump'"), std::string::npos) << error;

    EXPECT_FALSE(InputRecording::Load(folder.Path(), error));  // a folder is not a recording
}
