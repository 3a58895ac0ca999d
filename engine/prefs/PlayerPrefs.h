#pragma once

#include "engine/prefs/PrefsStore.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

// The store the game uses. The app opens the save once and hands it over with
// Use(); tests hand over their own. Until then an in-memory store stands in.
// Main thread only, like the store itself.
class PlayerPrefs {
public:
    static void Use(std::unique_ptr<PrefsStore> store);  // replaces (and closes) the current store
    static PrefsStore& Store();                           // an in-memory store if none was set

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // <SDL pref folder>/progress.db, or empty if SDL cannot tell where that folder is.
    static std::filesystem::path DefaultPath();
};

}  // namespace engine
