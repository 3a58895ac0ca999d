#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class SoundGameManager;

// The sound scene's volume button: switches the global volume between 0 and 1 through the volume
// store, as the game's menus do, and shows the volume the store announces.
class ShowcaseVolumeToggle : public engine::Behaviour {
    ENGINE_TYPE(ShowcaseVolumeToggle, engine::Behaviour)
public:
    // The button calls this.
    void ToggleVolume();

private:
    void Start() override;
    void OnDestroy() override;
    void Show(float volume);

    engine::Ref<engine::Text> _label;
    engine::Ref<engine::Image> _icon;
    engine::Sprite* _spriteOn = nullptr;
    engine::Sprite* _spriteOff = nullptr;

    engine::Ref<SoundGameManager> _store;
    engine::ListenerId _listener = 0;
};

}  // namespace game
