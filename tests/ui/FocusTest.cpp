// The keyboard and controller focus over buttons: where arrows go, what a dialog takes, where the
// focus comes back to, and that keys never work a screen under a dialog.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyBinding.h"
#include "engine/ui/UiFocus.h"

using engine::Button;
using engine::GameObject;

namespace {

// A 2 × 2 grid of buttons (canvas units):  A B
//                                          C D     and a closed dialog with Yes / No over a dim.
class Focus : public test::UiTest {
protected:
    // Rects are x, y, width, height with y pointing up, so A and B form the upper row. B sits 60
    // units higher than A, so a step sideways has to accept a button that is not exactly level.
    Focus() {
        canvas = MakeCanvas("Canvas");
        for (const auto& [name, x, y] : {std::tuple{"A", 200.0f, 700.0f}, {"B", 1200.0f, 760.0f}, {"C", 200.0f, 200.0f},
                                          {"D", 1200.0f, 200.0f}})
            MakeButton(name, canvas, {x, y, 300, 120});
        dialog = MakeRect("Dialog", canvas, {0, 0, 1920, 1080});  // the dim swallows everything under it
        MakeButton("Yes", dialog, {500, 400, 300, 120});
        MakeButton("No", dialog, {1100, 400, 300, 120});
        // Closed only after its buttons exist, so each test starts with just the grid in reach.
        dialog->SetActive(false);
    }
    Button* MakeButton(const std::string& name, GameObject* parent, engine::UiRect rect) {
        GameObject* go = MakeRect(name, parent, rect);
        auto* b = go->AddComponent<Button>();
        // Each click appends the button's name, so the string keeps both which buttons were
        // clicked and in what order.
        b->onClick.AddListener([this, name] { clicks += name; });
        buttons[name] = b;
        return b;
    }
    std::string Focused() {
        // The tests switch objects on and off without drawing a frame, so the layout is brought up
        // to date before the focus is read. "-" stands for no focused button.
        ui.Layout();
        Button* b = ui.focus().Current();
        return b ? b->gameObject().name() : "-";
    }
    void Tap(const char* key) {
        Key(key, true);
        Key(key, false);
    }

    GameObject* canvas;
    GameObject* dialog;
    std::map<std::string, Button*> buttons;
    std::string clicks;
};

TEST_F(Focus, ArrowsGoToTheNearestButtonAheadAndStopAtTheEdge) {
    EXPECT_EQ(Focused(), "A") << "nothing marked first: the first button drawn";
    struct Step {
        const char* key;
        const char* to;
    };
    // The second Right stays on B because nothing lies further right, and the second Left stays on
    // A. Tab then steps from A to B.
    for (const Step& s : {Step{"Right", "B"}, Step{"Right", "B"}, Step{"Down", "D"}, Step{"Left", "C"}, Step{"Up", "A"},
                          Step{"Left", "A"}, Step{"Tab", "B"}})
        {
        Tap(s.key);
        EXPECT_EQ(Focused(), s.to) << s.key;
    }
    EXPECT_EQ(clicks, "") << "moving clicks nothing";
    // Return and Space click B once each and the pad's "a" adds the third, which gives "BBB".
    for (const char* press : {"Return", "Space"}) Tap(press);
    input.InjectButton("a", true);
    input.DispatchQueued();
    EXPECT_EQ(clicks, "BBB");
    input.InjectButton("dpdown", true);
    input.DispatchQueued();
    EXPECT_EQ(Focused(), "D") << "the D-pad moves it too";
}

TEST_F(Focus, TheRingShowsOnceAKeyIsUsedAndHidesOnAPointer) {
    EXPECT_FALSE(ui.focus().visible());
    Tap("Down");
    EXPECT_TRUE(ui.focus().visible());
    // A touch on a spot with no button is enough to hide the ring.
    Down(0, Px(10, 10));
    Up(0, Px(10, 10));
    EXPECT_FALSE(ui.focus().visible());
}

TEST_F(Focus, ADialogTakesTheFocusAndGivesItBack) {
    // Without this mark the dialog would start on Yes, which is drawn before No.
    buttons["No"]->focusFirst = true;
    Tap("Down");
    EXPECT_EQ(Focused(), "C");
    dialog->SetActive(true);
    EXPECT_EQ(Focused(), "No") << "the buttons under the dim cannot take it";
    // Nothing in the dialog lies above No, so Up must stay put. Had it slipped through to B under
    // the dim, Left would not land on Yes.
    Tap("Up");
    Tap("Left");
    EXPECT_EQ(Focused(), "Yes");
    Tap("Right");
    Tap("Return");
    EXPECT_EQ(clicks, "No") << "Return works the dialog, never the screen under it";
    dialog->SetActive(false);
    EXPECT_EQ(Focused(), "C") << "back to the button that had it before the dialog";
}

TEST_F(Focus, BindingsActOnlyOnWhatAPointerCouldReach) {
    // The binding sits on the canvas, not in the dialog or on A, so it stays active while the
    // dialog is open. Only the cover over its target can stop it.
    auto* binding = canvas->AddComponent<engine::KeyBinding>();
    binding->key = "Escape";
    binding->action = engine::KeyBindingAction::Click;
    binding->target = &buttons["A"]->gameObject();
    Tap("Escape");
    EXPECT_EQ(clicks, "A");
    dialog->SetActive(true);
    Tap("Escape");
    EXPECT_EQ(clicks, "A") << "a binding worked a button under the dialog";
}

TEST_F(Focus, ButtonsThatCannotBePressedNeverTakeIt) {
    // Two separate ways to be out of the running: A is still active but not interactable, while B
    // is not active. C is the next one drawn.
    buttons["A"]->SetInteractable(false);
    buttons["B"]->gameObject().SetActive(false);
    EXPECT_EQ(Focused(), "C");
    Tap("Right");
    EXPECT_EQ(Focused(), "D");
    Tap("Up");
    EXPECT_EQ(Focused(), "D") << "nothing above D can take it";
}

}  // namespace
