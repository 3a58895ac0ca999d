/*
 * Runs the pause screen: leaving it, going home and switching the sound. The sound picture is
 * always worked out from the sound manager's current volume, both on showing and after each press,
 * so no separate on/off flag has to be kept in step.
 */
#include "game/screens/DisplayPauseGame.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/core/GameLevelManager.h"
#include "game/core/LoadingScenes.h"
#include "game/sound/SoundGameManager.h"

namespace game {

void DisplayPauseGame::OnDisplay() {
    DisplayGameBase::OnDisplay();
    UpdateSoundPicture();
}

void DisplayPauseGame::OffDisplay() { DisplayGameBase::OffDisplay(); }

void DisplayPauseGame::EventButtonExit() {
    if (GameLevelManager::Instance) GameLevelManager::Instance->EventOFFPauseGame();
}

void DisplayPauseGame::EventButtonHome() {
    // The pause is ended before the menu is loaded, so the level isn't left in its paused state on
    // the way out.
    if (GameLevelManager::Instance) GameLevelManager::Instance->EventOFFPauseGame();
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingMainMenu();
}

void DisplayPauseGame::EventButtonSound() {
    // Any volume other than 0 counts as on. From 0.4 a press gives 0, and the next gives 1, not
    // 0.4.
    if (SoundGameManager* sound = SoundGameManager::Instance)
        sound->CustomVolumeSound(sound->GetVolumeCurrent() != 0.0f ? 0.0f : 1.0f);
    UpdateSoundPicture();
}

void DisplayPauseGame::UpdateSoundPicture() {
    if (!imageSound || !SoundGameManager::Instance) return;
    imageSound->SetSprite(SoundGameManager::Instance->GetVolumeCurrent() != 0.0f ? spriteOnSound : spriteOffSound);
}

ENGINE_REGISTER(DisplayPauseGame) {
    t.Field("imageSound", &DisplayPauseGame::imageSound)
        .Field("spriteOnSound", &DisplayPauseGame::spriteOnSound)
        .Field("spriteOffSound", &DisplayPauseGame::spriteOffSound)
        .Method("EventButtonExit", &DisplayPauseGame::EventButtonExit)
        .Method("EventButtonHome", &DisplayPauseGame::EventButtonHome)
        .Method("EventButtonSound", &DisplayPauseGame::EventButtonSound);
}

}  // namespace game
