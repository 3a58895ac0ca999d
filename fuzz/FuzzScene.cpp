// Scenes and templates, as the game loads them: the document under test is built by the scene
// loader, its templates found in an in-memory folder first (the "#file" parts of the input),
// then among the shipped ones.
#include <memory>

#include "engine/core/JsonRead.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime* runtime = [] {
        fuzz::Quiet();
        engine::RuntimeSettings settings;
        settings.assetRoot = fuzz::AssetRoot();
        return new engine::Runtime(std::move(settings));
    }();
    fuzz::Bundle input = fuzz::Split(fuzz::Bytes(data, size));
    engine::AssetDatabase& assets = runtime->assets();
    assets.SetMemoryFiles(std::move(input.files));

    std::string why;
    const std::optional<engine::Json> doc = engine::ParseJson(input.main, why);
    if (doc) {
        engine::LoadContext ctx(assets);
        ctx.project = &runtime->project();
        ctx.file = "fuzz.json";
        if (doc->is_object() && doc->contains("root")) {
            ctx.prefabStack.push_back(ctx.file);
            engine::SceneLoader::BuildPrefab(*doc, ctx);
        } else {
            engine::Scene staging("fuzz");
            engine::SceneLoader::BuildScene(*doc, staging, ctx);
        }
    }
    assets.SetMemoryFiles({});
    return 0;
}
