/*
 * Plays the stages of the car that holds the player. Start hides it, StartEffect shows it,
 * EffectIdleCar and EffectBreakCar fire their events, PlayGame tells the level manager that play
 * begins, and EndEffectBreakCar hides the car again. No stage checks that an earlier one has run,
 * so the order rests wholly on the caller.
 */
#include "game/world/CarConfinePlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/core/GameLevelManager.h"

namespace game {

void CarConfinePlayer::Start() { gameObject().SetActive(false); }

void CarConfinePlayer::StartEffect() { gameObject().SetActive(true); }

void CarConfinePlayer::EffectIdleCar() { _eventEffectIldeCar.Invoke(); }

void CarConfinePlayer::EffectBreakCar() {
    // Spawned where the car stands at this moment; with no prefab set, only the event above fires.
    _eventEffectBeakCar.Invoke();
    // The pieces fly on their own: nothing keeps or removes them.
    if (objEffectBreakCar) engine::Instantiate(*objEffectBreakCar, transform().position(), 0.0f);
}

void CarConfinePlayer::PlayGame() {
    // Without a level manager the call does nothing.
    if (GameLevelManager::Instance) GameLevelManager::Instance->EventONPlayingGame();
}

void CarConfinePlayer::EndEffectBreakCar() { gameObject().SetActive(false); }

ENGINE_REGISTER(CarConfinePlayer) {
    t.Field("objEffectBreakCar", &CarConfinePlayer::objEffectBreakCar)
        .Field("_eventEffectIldeCar", &CarConfinePlayer::_eventEffectIldeCar)
        .Field("_eventEffectBeakCar", &CarConfinePlayer::_eventEffectBeakCar)
        .Method("StartEffect", &CarConfinePlayer::StartEffect)
        .Method("EffectIdleCar", &CarConfinePlayer::EffectIdleCar)
        .Method("EffectBreakCar", &CarConfinePlayer::EffectBreakCar)
        .Method("PlayGame", &CarConfinePlayer::PlayGame)
        .Method("EndEffectBreakCar", &CarConfinePlayer::EndEffectBreakCar);
}

}  // namespace game
