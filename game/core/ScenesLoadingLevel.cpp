/*
 * Starts the load of the remembered level and follows it in a coroutine that updates the bar once
 * per frame. The name must already be set in LoadingScenes when Start runs.
 */
#include "game/core/ScenesLoadingLevel.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "game/core/LoadingScenes.h"

namespace game {

void ScenesLoadingLevel::Start() {
    // With no level to load the loading scene simply stays.
    if (!LoadingScenes::Instance || LoadingScenes::Instance->levelLoadingCurrent().empty()) return;
    StartCoroutine(FollowLoad(engine::SceneManager::LoadSceneAsync(LoadingScenes::Instance->levelLoadingCurrent())));
}

engine::Routine ScenesLoadingLevel::FollowLoad(std::shared_ptr<engine::AsyncOperation> load) {
    if (!load || load->isDone) co_return;
    SetFill(0.0f);
    while (!load->isDone) {
        SetFill(load->progress);
        co_await engine::NextFrame{};
    }
    // The loop ends as soon as isDone is set, so the last progress shown may be below 1.
    SetFill(1.0f);
}

void ScenesLoadingLevel::SetFill(float amount) {
    if (_imageLoading) _imageLoading->SetFillAmount(amount);
}

ENGINE_REGISTER(ScenesLoadingLevel) { t.Field("_imageLoading", &ScenesLoadingLevel::_imageLoading); }

}  // namespace game
