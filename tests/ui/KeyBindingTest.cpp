/*
 * Checks that keys and controller buttons bound to an object work it as a pointer would. A Hold
 * binding presses its target from key down to key up under a pointer id of its own, while a Click
 * binding clicks a button as the key goes down. The panel's probe journals what it is given, and a
 * counter adds up the button's clicks. Key takes effect at once, whereas InjectButton needs a
 * DispatchQueued before anything can be checked.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyBinding.h"

using engine::GameObject;
using engine::KeyBinding;
using engine::KeyBindingAction;
using test::PointerProbe;

namespace {

using Journal = std::vector<std::string>;

// A touch panel held by Space (or the pad's "a") and a button clicked by F.
class KeyBindings : public test::UiTest {
protected:
    KeyBindings() {
        canvas = MakeCanvas("Canvas");
        panel = MakeRect("Panel", canvas, {0, 0, 960, 1080});
        AddProbe<PointerProbe>(panel);
        buttonObject = MakeRect("Play", canvas, {1200, 400, 300, 120});
        button = buttonObject->AddComponent<engine::Button>();
        button->onClick.AddListener([this] { ++clicks; });
        hold = Bind("Space", "a", KeyBindingAction::Hold, panel);
        click = Bind("F", "", KeyBindingAction::Click, buttonObject);
    }
    // Bindings live on the canvas and not on their targets. Switching off the panel or the button
    // therefore leaves its binding running, while switching off the canvas stops them all.
    KeyBinding* Bind(const char* key, const char* pad, KeyBindingAction action, GameObject* target) {
        auto* b = canvas->AddComponent<KeyBinding>();
        b->key = key;
        b->controllerButton = pad;
        b->action = action;
        b->target = target;
        return b;
    }
    // Each binding has its own id, so the expected journal text is built from it rather than
    // written out.
    std::string Id(const KeyBinding* b) const { return std::to_string(b->pointerId()); }

    GameObject* canvas;
    GameObject* panel;
    GameObject* buttonObject;
    engine::Button* button;
    KeyBinding* hold;
    KeyBinding* click;
    int clicks = 0;
};

TEST_F(KeyBindings, HoldPressesThePanelUntilTheKeyComesUp) {
    Key("Space", true);
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{"Panel:Down(" + Id(hold) + ")"});
    // Ids this low cannot clash with fingers, which count up from 0, or with the mouse, which is
    // -1.
    EXPECT_LE(hold->pointerId(), -1000);
    Key("space", false);  // SDL key names are case-blind
    EXPECT_EQ(PointerProbe::TakeJournal(), (Journal{"Panel:Up(" + Id(hold) + ")", "Panel:Click(" + Id(hold) + ")"}));
}

TEST_F(KeyBindings, HoldIsItsOwnPointerBesideAFinger) {
    Down(0, Px(100, 100));
    Key("Space", true);
    Key("Space", false);
    // Letting go of the key ends only the binding's own press. The finger's press lasts until its
    // own up, and each of the two gets its own click.
    EXPECT_TRUE(ui.IsPressed(0));
    Up(0, Px(100, 100));
    EXPECT_EQ(PointerProbe::TakeJournal(),
              (Journal{"Panel:Down(0)", "Panel:Down(" + Id(hold) + ")", "Panel:Up(" + Id(hold) + ")",
                       "Panel:Click(" + Id(hold) + ")", "Panel:Up(0)", "Panel:Click(0)"}));
}

TEST_F(KeyBindings, ControllerButtonHoldsToo) {
    input.InjectButton("a", true);
    input.DispatchQueued();
    EXPECT_TRUE(ui.IsPressed(hold->pointerId()));
    input.InjectButton("a", false);
    input.DispatchQueued();
    EXPECT_FALSE(ui.IsPressed(hold->pointerId()));
}

TEST_F(KeyBindings, KeyRepeatDoesNotPressTwice) {
    Key("Space", true);
    // The key is still down, so this second press must add nothing to the journal.
    Key("Space", true);
    Key("Space", false);
    EXPECT_EQ(PointerProbe::TakeJournal().size(), 3u);  // one down, one up, one click
}

TEST_F(KeyBindings, HoldDoesNothingOnAnInactivePanel) {
    panel->SetActive(false);
    Key("Space", true);
    // The panel is back before the key comes up, which shows that a press that was skipped leaves
    // no stray up or click behind.
    panel->SetActive(true);
    Key("Space", false);
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{});
}

TEST_F(KeyBindings, PanelDeactivatedWhileHeldGetsNoUp) {
    Key("Space", true);
    panel->SetActive(false);
    // Lets a frame pass with the panel inactive, so the press is already gone when the panel
    // returns and the late key release finds nothing to end.
    rt.Frames(1);
    panel->SetActive(true);
    Key("Space", false);
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{"Panel:Down(" + Id(hold) + ")"});
}

TEST_F(KeyBindings, BindingDisabledWhileHeldReleasesThePanel) {
    Key("Space", true);
    // Disabling the binding lets go at once, without waiting for a frame. The panel gets an up but
    // no click, since the key itself was not released.
    hold->SetEnabled(false);
    EXPECT_EQ(PointerProbe::TakeJournal(), (Journal{"Panel:Down(" + Id(hold) + ")", "Panel:Up(" + Id(hold) + ")"}));
    Key("Space", false);
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{});
}

TEST_F(KeyBindings, ClickOnlyWhenTheButtonIsActiveAndInteractable) {
    Key("F", true);
    Key("F", false);
    EXPECT_EQ(clicks, 1);

    buttonObject->SetActive(false);
    // The binding is still active here, so it has to check the state of its target on each press.
    Key("F", true);
    Key("F", false);
    EXPECT_EQ(clicks, 1);

    buttonObject->SetActive(true);
    button->SetInteractable(false);
    Key("F", true);
    Key("F", false);
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(true);
    Key("F", true);
    EXPECT_EQ(clicks, 2);  // on the way down
    Key("F", false);
    EXPECT_EQ(clicks, 2);
}

TEST_F(KeyBindings, BlockedInputIgnoresBindings) {
    // Blocking stops both kinds of binding: the panel gets no down and the button no click.
    ui.SetInputBlocked(true);
    Key("Space", true);
    Key("F", true);
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{});
    EXPECT_EQ(clicks, 0);
}

TEST_F(KeyBindings, InactiveCanvasTakesItsBindingsAlong) {
    canvas->SetActive(false);
    Key("F", true);
    EXPECT_EQ(clicks, 0);
}

TEST_F(KeyBindings, UnknownNamesAreReported) {
    engine::LogCapture log;
    // Both names in this binding are wrong, and each must get its own error instead of the first
    // hiding the second.
    Bind("NoSuchKey", "nosuchbutton", KeyBindingAction::Hold, panel);
    Key("Space", true);
    input.InjectButton("a", true);
    input.DispatchQueued();
    EXPECT_TRUE(log.Contains("unknown key 'NoSuchKey'", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("unknown controller button 'nosuchbutton'", engine::LogLevel::Error));
}

}  // namespace
