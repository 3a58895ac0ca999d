#include "engine/prefs/PlayerPrefs.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <utility>

namespace engine {
namespace {

std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

}  // namespace

void PlayerPrefs::Use(std::unique_ptr<PrefsStore> store) { Current() = std::move(store); }

PrefsStore& PlayerPrefs::Store() {
    std::unique_ptr<PrefsStore>& store = Current();
    if (!store) store = PrefsStore::InMemory();
    return *store;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }

std::filesystem::path PlayerPrefs::DefaultPath() {
    // SDL creates the folder as a side effect and needs no SDL_Init for this.
    char* folder = SDL_GetPrefPath("SkylineSwing", "skyline-swing");
    if (!folder) return {};
    // SDL answers in UTF-8 on every platform; a char8_t string keeps it so on Windows too.
    const std::u8string text(reinterpret_cast<const char8_t*>(folder), std::strlen(folder));
    SDL_free(folder);
    return std::filesystem::path(text) / "progress.db";
}

}  // namespace engine
