#include "game/core/ScenesLoadingLevel.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "game/core/LoadingScenes.h"

namespace game {

void ScenesLoadingLevel::Start() {
    // With no level to load the loading scene simply stays.
    if (!LoadingScenes::Instance || LoadingScenes::Instance->levelLoadingCurrent().empty()) return;
    StartCoroutine(LoadingLevel());
}

engine::Routine ScenesLoadingLevel::LoadingLevel() {
    const std::string level = LoadingScenes::Instance->levelLoadingCurrent();
    const auto load = engine::SceneManager::LoadSceneAsync(level);
    // A load that is over at once (refused) leaves the bar as the scene drew it.
    if (load->isDone) co_return;
    SetFill(0.0f);
    while (!load->isDone) {
        SetFill(load->progress);
        co_await engine::NextFrame{};
    }
    SetFill(1.0f);
}

void ScenesLoadingLevel::SetFill(float amount) {
    if (_imageLoading) _imageLoading->SetFillAmount(amount);
}

ENGINE_REGISTER(ScenesLoadingLevel) { t.Field("_imageLoading", &ScenesLoadingLevel::_imageLoading); }

}  // namespace game
