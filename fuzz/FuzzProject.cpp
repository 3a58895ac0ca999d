// project.json, read as the game reads it at start.
#include "engine/core/AssetDatabase.h"
#include "engine/core/Project.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::AssetDatabase* assets = [] {
        fuzz::Quiet();
        return new engine::AssetDatabase(fuzz::AssetRoot());
    }();
    assets->SetMemoryFiles({{"project.json", std::string(fuzz::Bytes(data, size))}});
    std::string error;
    const std::optional<engine::Project> project = engine::Project::Load(*assets, error);
    if (project) {
        // What the runtime asks of a project it accepted.
        for (const auto& scene : project->scenes) (void)project->FindScene(scene.name);
    }
    return 0;
}
