#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools {

struct ValidationReport {
    std::vector<std::string> problems;  // "file: $.json.path: what was expected"
    int filesChecked = 0;
    bool ok() const { return problems.empty(); }
};

// Checks the project file, every scene of the scene list, and every file of a known kind under the
// asset folder (templates, sprites, sounds, animation controllers) — or only the files given.
// Nothing is run: objects are built, never activated.
ValidationReport ValidateAssets(const std::filesystem::path& assetRoot, const std::vector<std::filesystem::path>& files = {});

}  // namespace tools
