/*
 * Show sets the text and wakes the object; Update then counts the time and puts the object to
 * sleep again.
 */
#include "game/menus/MenuNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

void MenuNotice::Show(const std::string& message) {
    _message = message;
    // Starting over gives a second message its full time even if the first is still visible.
    _timeShowCurrent = 0.0f;
    if (_text) _text->SetText(message);
    gameObject().SetActive(true);
}

bool MenuNotice::showing() const { return gameObject().activeInHierarchy(); }

void MenuNotice::Update() {
    _timeShowCurrent += engine::Time::unscaledDeltaTime();
    if (_timeShowCurrent > _timeShow) gameObject().SetActive(false);
}

ENGINE_REGISTER(MenuNotice) {
    t.Field("_text", &MenuNotice::_text).Field("_timeShow", &MenuNotice::_timeShow).Method("Show", &MenuNotice::Show);
}

}  // namespace game
