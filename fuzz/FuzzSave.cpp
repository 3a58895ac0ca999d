// The save opener, from the bytes of a save file: whatever the file holds, opening it never
// crashes, and the store then works (on disk, or in memory after moving the file aside).
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/prefs/PrefsStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// A folder of our own in memory when there is one (/dev/shm), else in the temp folder.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = base / ("skyline-fuzz-save-" + std::to_string(::getpid()));
        fs::create_directories(made, ec);
        return made;
    }();
    return folder;
}

void Empty(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const fs::path file = Folder() / "progress.db";
    Empty(Folder());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        auto store = engine::PrefsStore::Open(file);
        const int gold = store->GetInt("GoldData", 0);
        store->SetInt("GoldData", gold == 7 ? 8 : 7);
        if (store->GetInt("GoldData", 0) != (gold == 7 ? 8 : 7)) std::abort();
        store->SetFloat("volume", 0.5f);
        store->DeleteKey("Rating_0");
    }
    Empty(Folder());
    return 0;
}
