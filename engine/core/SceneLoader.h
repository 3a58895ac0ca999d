#pragma once

#include <memory>
#include <string>

#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Scene.h"

namespace engine {

// Turns scene and template documents into objects. Nothing it builds runs a hook: the runtime
// activates the result only when the whole build succeeded, so a bad file never half-loads.
class SceneLoader {
public:
    // {"objects": [...]} into the scene's roots.
    static bool BuildScene(const Json& doc, Scene& scene, LoadContext& ctx);
    // One copy of a template: {"root": {...}}.
    static std::unique_ptr<GameObject> BuildPrefab(const Json& doc, LoadContext& ctx);

private:
    static bool BuildSceneFrom(const Json& doc, Scene& scene, LoadContext& ctx, size_t mark);
    static std::unique_ptr<GameObject> BuildPrefabFrom(const Json& doc, LoadContext& ctx, size_t mark);
    static std::unique_ptr<GameObject> BuildObject(const Json& obj, LoadContext& ctx, Scene* scene);
    static std::unique_ptr<GameObject> BuildInstance(const Json& obj, const Json& prefab, LoadContext& ctx, Scene* scene);
    static std::unique_ptr<GameObject> CopyTemplate(const std::string& path, LoadContext& ctx);
    static bool ReadObjectHeader(const Json& obj, GameObject& go, LoadContext& ctx, bool isInstance);
    static void ReadComponents(const Json& list, GameObject& go, LoadContext& ctx);
    static void ReadChildren(const Json& list, GameObject& go, LoadContext& ctx, Scene* scene);
    static bool ReadFields(const Json& fields, Component& component, LoadContext& ctx, bool allowHeader);
    static void ApplyOverrides(const Json& list, GameObject& root, LoadContext& ctx);
    static void AttachChild(GameObject& parent, std::unique_ptr<GameObject> child);
};

}  // namespace engine
