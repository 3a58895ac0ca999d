#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

// The loading scene: loads the level the scene loader remembers in the background and fills
// the progress bar meanwhile.
class ScenesLoadingLevel : public engine::Behaviour {
    ENGINE_TYPE(ScenesLoadingLevel, engine::Behaviour)
private:
    void Start() override;
    engine::Routine LoadingLevel();
    void SetFill(float amount);

    engine::Ref<engine::Image> _imageLoading;
};

}  // namespace game
