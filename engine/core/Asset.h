#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

// Data loaded from assets/ (templates, sprites, clips, controllers). Lives until the program ends.
class Asset : public Object {
public:
    // The path relative to assets/, as written in the files that name it.
    const std::string& assetPath() const { return _assetPath; }
    std::string DebugName() const override { return _assetPath; }

private:
    friend class AssetDatabase;
    std::string _assetPath;
};

}  // namespace engine
