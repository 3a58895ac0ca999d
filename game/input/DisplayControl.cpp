/*
 * Turns pointer events on the panel into start, playing and end calls for whoever subscribed, with
 * isPointer as the link: a press sets it, FixedUpdate repeats the playing event while it is set,
 * and a release or a disable clears it. The subscriber lists are static, so they do not belong to
 * one panel object and stay filled until OnDestroy empties them. The bullet count reported by
 * GameLevelManager decides whether the attack button is shown.
 */
#include "game/input/DisplayControl.h"

#include "game/core/GameLevelManager.h"

namespace game {

engine::ListenerId DisplayControl::AddEventStartSwing(StartSwing fn, engine::Object* owner) {
    return eventStartSwing.Add(owner, std::move(fn));
}
engine::ListenerId DisplayControl::AddEventPlayingSwing(PlayingSwing fn, engine::Object* owner) {
    return eventPlayingSwing.Add(owner, std::move(fn));
}
engine::ListenerId DisplayControl::AddEventEndSwing(EndSwing fn, engine::Object* owner) {
    return eventEndSwing.Add(owner, std::move(fn));
}
engine::ListenerId DisplayControl::AddEventAttackBulllet(AttackBulllet fn, engine::Object* owner) {
    return eventAttackBulllet.Add(owner, std::move(fn));
}

void DisplayControl::Start() {
    if (GameLevelManager::Instance)
        GameLevelManager::Instance->AddEventUpdateBullet([this](int bullets) { UpdateBullet(bullets); }, this);
}

void DisplayControl::UpdateBullet(int _bullet) {
    // At 0 bullets the button disappears; 1 or more bring it back.
    if (_objBTAttack) _objBTAttack->SetActive(_bullet > 0);
}

void DisplayControl::OnEnable() { isPointer = false; }

void DisplayControl::OnDisable() {
    isPointer = false;
    // A swing in progress always ends when the panel goes away (and subscribers hear an end anyway).
    if (!eventEndSwing.Empty()) eventEndSwing.Invoke();
}

void DisplayControl::OnPointerDown(const engine::PointerEventData&) {
    isPointer = true;
    if (!eventStartSwing.Empty()) eventStartSwing.Invoke();
}

void DisplayControl::OnPointerUp(const engine::PointerEventData&) {
    // Cleared before the event goes out, so a subscriber that asks pressed() already gets false.
    isPointer = false;
    if (!eventEndSwing.Empty()) eventEndSwing.Invoke();
}

void DisplayControl::FixedUpdate() {
    // Repeats on the fixed step for as long as the press lasts, not once per press.
    if (isPointer && !eventPlayingSwing.Empty()) eventPlayingSwing.Invoke();
}

void DisplayControl::OnEventBTAttack() {
    if (!eventAttackBulllet.Empty()) eventAttackBulllet.Invoke();
}

void DisplayControl::OnDestroy() {
    // The next level scene starts with no subscribers.
    eventStartSwing.Clear();
    eventPlayingSwing.Clear();
    eventEndSwing.Clear();
    eventAttackBulllet.Clear();
}

ENGINE_REGISTER(DisplayControl) {
    t.Field("_objBTAttack", &DisplayControl::_objBTAttack).Method("OnEventBTAttack", &DisplayControl::OnEventBTAttack);
}

}  // namespace game
