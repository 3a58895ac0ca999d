// Animation files: the same bytes read as an animator controller (anim/) and as a clip
// (anim/clips/), through the asset database as the game loads them. Clips a controller names
// are found in the in-memory folder first ("#file" parts), then among the shipped ones.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/AssetDatabase.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::AssetDatabase* assets = [] {
        fuzz::Quiet();
        return new engine::AssetDatabase(fuzz::AssetRoot());
    }();
    fuzz::Bundle input = fuzz::Split(fuzz::Bytes(data, size));
    input.files["anim/fuzz.json"] = std::string(input.main);
    input.files["anim/clips/fuzz.json"] = std::string(input.main);
    assets->SetMemoryFiles(std::move(input.files));
    std::string error;
    assets->Load<engine::AnimatorController>("anim/fuzz.json", error);
    assets->Load<engine::AnimationClip>("anim/clips/fuzz.json", error);
    assets->SetMemoryFiles({});
    return 0;
}
