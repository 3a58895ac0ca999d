#include "engine/ads/EngineAdHost.h"

#include "engine/audio/AudioMixer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void EngineAdHost::HoldGame() {
    if (_holding) return;
    _holding = true;
    _ui = UiSystem::Current();
    if (_ui) {
        _uiWasBlocked = _ui->inputBlocked();
        _ui->SetInputBlocked(true);
    }
    _wasMuted = AudioMixer::masterMute();
    AudioMixer::SetMasterMute(true);
}

void EngineAdHost::ReleaseGame() {
    if (!_holding) return;
    _holding = false;
    // The UI may have been replaced while the ad showed; a new one was never blocked by us.
    if (_ui && _ui == UiSystem::Current()) _ui->SetInputBlocked(_uiWasBlocked);
    _ui = nullptr;
    AudioMixer::SetMasterMute(_wasMuted);
}

}  // namespace engine
