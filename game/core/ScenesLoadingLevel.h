#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
struct AsyncOperation;
}  // namespace engine

namespace game {

// The loading scene: loads the level the scene loader remembers in the background and fills
// the progress bar meanwhile.
class ScenesLoadingLevel : public engine::Behaviour {
    ENGINE_TYPE(ScenesLoadingLevel, engine::Behaviour)
public:
    // Fills the bar from 0 with the load's progress each frame, and to 1 once it is done. A load
    // over at once (refused) leaves the bar as the scene drew it.
    engine::Routine FollowLoad(std::shared_ptr<engine::AsyncOperation> load);

private:
    void Start() override;
    void SetFill(float amount);

    engine::Ref<engine::Image> _imageLoading;
};

}  // namespace game
