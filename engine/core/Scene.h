#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A tree of objects loaded from one scene file (or the kept objects). Owns its root objects.
class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    // Objects of a scene that is not loaded (being built, or unloading) are inactive in the hierarchy.
    bool isLoaded() const { return _loaded; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
    GameObject* FindRoot(std::string_view name) const;
    // "Root/Child/Grandchild".
    GameObject* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneLoader;

    void AddRoot(std::unique_ptr<GameObject> object, int index = -1);
    std::unique_ptr<GameObject> TakeRoot(GameObject* object);

    std::string _name;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace engine
