/*
 * Gives a test its own randomly named folder in the system's temporary directory and deletes it
 * with its contents on destruction; copying is disabled so that two objects cannot own one folder.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace test {

// A throwaway assets/ folder: write files into it, point a runtime at it.
class AssetFolder {
public:
    AssetFolder() {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() / ("skyline-assets-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root);
    }
    ~AssetFolder() {
        // With an error code a failed removal is ignored instead of throwing from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        const auto path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path root;
};

}  // namespace test
