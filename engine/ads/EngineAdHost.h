#pragma once

#include "engine/ads/AdHost.h"

namespace engine {

class UiSystem;

// The engine's own host: blocks the UI's input (UiSystem::SetInputBlocked) and mutes the mixer's
// master (AudioMixer::SetMasterMute), and gives back exactly what was there before, so an ad
// never unmutes a game the player had muted. Without a UI only the sound is held.
class EngineAdHost final : public AdHost {
public:
    void HoldGame() override;
    void ReleaseGame() override;

private:
    bool _holding = false;
    UiSystem* _ui = nullptr;  // the UI that was blocked, to give back only to it
    bool _uiWasBlocked = false;
    bool _wasMuted = false;
};

}  // namespace engine
