/*
 * Feeds in input, both injected directly and as SDL events, and checks what listeners receive,
 * what counts as held and what reaches the UI. Events wait in a queue until DispatchQueued hands
 * them out, so state is checked after a dispatch. InputEvents turns each event into a line of text
 * so that whole sequences can be compared, and its Take runs one dispatch and empties the record.
 * InputToUi sends the same kind of input on to panels whose probes keep a journal. The flood tests
 * check that limits hold, that a warning is not repeated and that releases still get through.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "UiFixture.h"
#include "engine/input/Input.h"

using engine::GameObject;
using engine::Input;
using engine::InputEvent;
using engine::InputEventKind;
using engine::Vector2;
using test::PointerProbe;

namespace {

std::string Describe(const InputEvent& e) {
    // Indexed by the numeric value of the kind, so the names must stay in the order of the
    // enumerators, with one for each. Positions are cut to whole pixels.
    static const char* kinds[] = {"PointerDown", "PointerUp", "PointerMove", "KeyDown", "KeyUp", "ButtonDown", "ButtonUp"};
    std::string s = kinds[static_cast<int>(e.kind)];
    if (e.IsPointer())
        s += "(" + std::to_string(e.id) + " @" + std::to_string(static_cast<int>(e.position.x)) + "," +
             std::to_string(static_cast<int>(e.position.y)) + ")";
    else
        s += "(" + e.key + ")";
    return s;
}

// An Input with a listener that writes down everything it is handed.
class InputEvents : public ::testing::Test {
protected:
    InputEvents() {
        // Finger positions are fractions of this size, so (0.5, 0.5) becomes pixel (500, 250).
        input.SetOutputSize(1000, 500);
        input.AddListener([this](const InputEvent& e) { seen.push_back(Describe(e)); });
    }
    // Plays one frame: dispatches the queue, then swaps the record out so that the next call sees
    // only newer events.
    std::vector<std::string> Take() {
        input.DispatchQueued();
        std::vector<std::string> out;
        out.swap(seen);
        return out;
    }
    // SDL_Event is a union, and motion and button events lay out their fields differently, so the
    // coordinates must go into the member that matches the type. Passing SDL_TOUCH_MOUSEID as
    // which marks a mouse event that SDL made from a touch.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // SDL gives touch positions as fractions from 0 to 1, not pixels. The default touch id stands
    // for an ordinary touch device, as opposed to SDL_MOUSE_TOUCHID.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }

    Input input;
    std::vector<std::string> seen;
};

TEST_F(InputEvents, EventsWaitForTheFrameStartThenArriveInOrder) {
    input.InjectPointerDown(0, {10, 20});
    input.InjectKey("space", true);
    input.InjectPointerUp(0, {10, 20});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(input.queuedCount(), 3u);
    // The key was injected as "space" but is reported under its proper name, "Space".
    EXPECT_EQ(Take(), (std::vector<std::string>{"PointerDown(0 @10,20)", "KeyDown(Space)", "PointerUp(0 @10,20)"}));
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(InputEvents, EventsInjectedByAListenerWaitForTheNextFrame) {
    input.AddListener([this](const InputEvent& e) {
        // This also answers the Escape it injects. If new events joined the dispatch already
        // running, the loop might not end.
        if (e.kind == InputEventKind::KeyDown) input.InjectKey("Escape", true);
    });
    input.InjectKey("F", true);
    EXPECT_EQ(Take(), std::vector<std::string>{"KeyDown(F)"});
    EXPECT_EQ(Take(), std::vector<std::string>{"KeyDown(Escape)"});
}

TEST_F(InputEvents, LeftMouseIsPointerMinusOneScaledToOutputPixels) {
    input.SetOutputSize(2000, 1000, 1000, 500);  // a high-DPI window: two pixels per point
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, 5, 5));  // not pressed: no pointer to move
    // Points are doubled into pixels: (100, 50) arrives as (200, 100).
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    // The right button starts no pointer and must not disturb the press the left one is holding.
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, 110, 60));
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 120, 70));
    EXPECT_EQ(Take(), (std::vector<std::string>{"PointerDown(-1 @200,100)", "PointerMove(-1 @220,120)",
                                                "PointerUp(-1 @240,140)"}));
}

TEST_F(InputEvents, MouseCopiesOfTouchesAreIgnored) {
    input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    // SDL can send a mouse copy of each touch. Counting it would give one tap two pointers, the
    // finger's and the mouse's, at the same pixel.
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 500, 250, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 500, 250, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // touch made up from the mouse
    input.HandleSdlEvent(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    EXPECT_EQ(Take(), (std::vector<std::string>{"PointerDown(0 @500,250)", "PointerUp(0 @500,250)"}));
}

TEST_F(InputEvents, EachFingerIsAPointerAndFreedSlotsAreReused) {
    // SDL finger ids can be any number, so each finger is given the lowest free slot as its
    // pointer id: 9001 gets 0 and 42 gets 1.
    input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 9001, 0.1f, 0.2f));
    input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 42, 0.9f, 0.8f));
    input.HandleSdlEvent(Finger(SDL_FINGERMOTION, 42, 0.8f, 0.8f));
    input.HandleSdlEvent(Finger(SDL_FINGERUP, 9001, 0.1f, 0.2f));
    // Slot 0 is free again after 9001 lifts, so finger 5 takes it while finger 42 keeps slot 1.
    input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    EXPECT_EQ(Take(), (std::vector<std::string>{"PointerDown(0 @100,100)", "PointerDown(1 @900,400)",
                                                "PointerMove(1 @800,400)", "PointerUp(0 @100,100)",
                                                "PointerDown(0 @500,250)"}));
    EXPECT_EQ(input.pointerCount(), 2);
    EXPECT_TRUE(input.IsPointerDown(1));
}

TEST_F(InputEvents, KeysIgnoreRepeatsAndKeepState) {
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
    // A repeat flag of 1 is what SDL sends while a key is held. It must not show up as a second
    // press.
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, 1));
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_f));
    EXPECT_EQ(Take(), (std::vector<std::string>{"KeyDown(Space)", "KeyDown(F)"}));
    EXPECT_TRUE(input.GetKey("Space"));
    EXPECT_TRUE(input.GetKeyDown("f"));
    EXPECT_FALSE(input.GetKey("Escape"));

    input.HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_SPACE));
    // This dispatch starts a new frame, which clears the down and up marks of the last one but
    // keeps held keys. F therefore still reads as held, though no longer as just pressed.
    Take();
    EXPECT_FALSE(input.GetKey("Space"));
    EXPECT_TRUE(input.GetKeyUp("Space"));
    EXPECT_FALSE(input.GetKeyDown("F"));  // that was last frame
    EXPECT_TRUE(input.GetKey("F"));
}

TEST_F(InputEvents, ControllerButtonsByName) {
    input.InjectButton("a", true, 3);
    input.InjectButton("start", true, 3);
    input.InjectButton("a", false, 3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ButtonDown(a)", "ButtonDown(start)", "ButtonUp(a)"}));
    EXPECT_TRUE(input.GetButton("start"));
    EXPECT_FALSE(input.GetButton("a"));
}

TEST_F(InputEvents, UnknownNamesAreReportedOnceAndDropped) {
    engine::LogCapture log;
    input.InjectKey("NotAKey", true);
    input.InjectKey("NotAKey", false);
    input.InjectButton("nope", true);
    EXPECT_EQ(Take(), std::vector<std::string>{});
    // Three calls but two names: "NotAKey" is reported once for both its down and its up, and
    // "nope" once.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(InputEvents, ControllerThatCannotBeOpenedIsAWarning) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEADDED;
    // For an added controller SDL puts a device index in this field, and for a removed one an
    // instance id. Removing a controller that was never opened must not add a second warning.
    e.cdevice.which = 12;
    engine::LogCapture log;
    input.HandleSdlEvent(e);
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    input.HandleSdlEvent(e);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(InputEvents, ReleaseAllLetsGoOfEverything) {
    input.InjectPointerDown(0, {1, 1});
    input.InjectPointerDown(-1, {2, 2});
    input.InjectKey("Space", true);
    input.InjectButton("x", true, 1);
    // The presses have to be dispatched first, since only then do they count as held.
    Take();
    input.ReleaseAll();
    // ReleaseAll queues the releases, so they arrive with the next dispatch: two pointers, one key
    // and one button make four.
    const auto released = Take();
    EXPECT_EQ(released.size(), 4u);
    EXPECT_EQ(input.pointerCount(), 0);
    EXPECT_FALSE(input.GetKey("Space"));
    EXPECT_FALSE(input.GetButton("x"));
}

TEST_F(InputEvents, RecordedEventsReplayTheSame) {
    std::vector<InputEvent> recording;
    // Records events as listeners get them, with slot ids and pixel positions already worked out.
    input.AddListener([&](const InputEvent& e) { recording.push_back(e); });
    input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f));
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    input.HandleSdlEvent(Finger(SDL_FINGERUP, 3, 0.25f, 0.5f));
    const auto live = Take();

    Input replay;
    std::vector<std::string> replayed;
    replay.AddListener([&](const InputEvent& e) { replayed.push_back(Describe(e)); });
    // The second Input is given no output size and needs none, because a recorded event already
    // holds its pixels: (0.25, 0.5) was stored as (250, 250).
    for (const InputEvent& e : recording) replay.Inject(e);
    replay.DispatchQueued();
    EXPECT_EQ(replayed, live);
}

// Thousands of touches in one frame: a stuck finger or a crash would both be bugs.
TEST_F(InputEvents, FloodOfTouchesIsCappedAndLoggedOnce) {
    engine::LogCapture log;
    // The 5000 ids all differ and none is lifted, so the first 16 take the slots and the rest are
    // turned away with a single warning.
    for (int i = 0; i < 5000; ++i) input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 1000 + i, 0.5f, 0.5f));
    for (int i = 0; i < 5000; ++i) input.HandleSdlEvent(Finger(SDL_FINGERMOTION, 1000 + i, 0.6f, 0.5f));
    const auto downs = Take();
    EXPECT_EQ(input.pointerCount(), 16);
    EXPECT_EQ(downs.size(), 32u);  // 16 downs, 16 moves
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);

    // The 4984 fingers that never got a slot must lift silently. Only the 16 that went down
    // produce an up.
    for (int i = 0; i < 5000; ++i) input.HandleSdlEvent(Finger(SDL_FINGERUP, 1000 + i, 0.5f, 0.5f));
    EXPECT_EQ(Take().size(), 16u);
    EXPECT_EQ(input.pointerCount(), 0);
    // The cap was only a cap: new fingers work again.
    input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(InputEvents, QueueIsBoundedButUpsAlwaysGetThrough) {
    engine::InputSettings settings;
    settings.maxQueuedEvents = 10;
    Input small(settings);
    int handled = 0;
    small.AddListener([&](const InputEvent&) { ++handled; });
    small.InjectPointerDown(0, {0, 0});
    small.InjectKey("Space", true);
    for (int i = 0; i < 1000; ++i) {
        small.InjectPointerMove(0, {static_cast<float>(i), 0});
        small.InjectPointerMove(1, {0, 0});  // never went down: dropped
        // Runs through B down, A down, B up, A up, so each call is a real change of state and not
        // a repeat that would be dropped anyway.
        small.InjectKey(i % 2 ? "A" : "B", i % 4 < 2);
    }
    // The queue is long full by now. If these two releases were dropped like the moves, the
    // pointer and Space would stay held for good.
    small.InjectPointerUp(0, {0, 0});
    small.InjectKey("Space", false);
    // The limit of 10 plus the two releases let in on top.
    EXPECT_LE(small.queuedCount(), 12u);
    small.DispatchQueued();
    EXPECT_EQ(small.pointerCount(), 0);
    EXPECT_FALSE(small.GetKey("Space"));
    EXPECT_GT(small.droppedCount(), 0u);
}

class InputToUi : public test::UiTest {};

TEST_F(InputToUi, FloodOfTouchesOnAPanelPressesAtMostTheCap) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas, {0, 0, 1920, 1080});
    AddProbe<PointerProbe>(panel);
    engine::LogCapture log;
    // Each id is its own pointer, and the remainder keeps x on the panel: 1920 wraps back to 0.
    for (int i = 0; i < 3000; ++i) input.InjectPointerDown(i, {static_cast<float>(i % 1920), 500});
    input.DispatchQueued();
    // The cap is applied before the UI, so it never sees the other 2984 touches.
    EXPECT_EQ(ui.pressCount(), 16);
    for (int i = 0; i < 3000; ++i) input.InjectPointerUp(i, {static_cast<float>(i % 1920), 500});
    input.DispatchQueued();
    EXPECT_EQ(ui.pressCount(), 0);
    const auto journal = PointerProbe::TakeJournal();
    // Counts downs and ups by their text, because the journal can hold other entries too, such as
    // clicks.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& s) { return s.find(":Down(") != std::string::npos; }), 16);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& s) { return s.find(":Up(") != std::string::npos; }), 16);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(InputToUi, TouchesReachThePanelThroughTheSdlPath) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* left = MakeRect("Left", canvas, {0, 0, 960, 1080});
    AddProbe<PointerProbe>(left);
    GameObject* right = MakeRect("Right", canvas, {960, 0, 960, 1080});
    AddProbe<PointerProbe>(right);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 500;
    // 0.75 of 1920 is 1440, inside Right, which starts at 960. The second touch, at 0.25, lands on
    // 480 in Left.
    e.tfinger.x = 0.75f;
    e.tfinger.y = 0.5f;
    input.HandleSdlEvent(e);
    // The same event is sent again with only the finger id and x changed. Pointer ids follow the
    // order of the touches, so Right gets 0 and Left gets 1.
    e.tfinger.fingerId = 501;
    e.tfinger.x = 0.25f;
    input.HandleSdlEvent(e);
    input.DispatchQueued();
    EXPECT_EQ(PointerProbe::TakeJournal(), (std::vector<std::string>{"Right:Down(0)", "Left:Down(1)"}));
}

}  // namespace
