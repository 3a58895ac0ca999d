/*
 * Gives a test a directory of its own and helpers to read, write and look for files in it. The
 * constructor makes the folder and the destructor deletes it, so anything that holds a file open
 * inside should be destroyed first. If the folder cannot be made, _path stays empty and nothing is
 * deleted.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// A fresh folder under the system temp folder, removed with all it holds.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skyline-prefs-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a
        // writable string.
        if (const char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~TempFolder() {
        if (_path.empty()) return;
        // Passed to the filesystem calls here so that they report failure through it instead of
        // throwing, which would end the program from a destructor.
        std::error_code error;
        // Tests lock folders down; open them up again so the folder can go.
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
        // A folder is visited before its contents, so it gets its rights back before increment
        // tries to enter it.
        for (auto it = std::filesystem::recursive_directory_iterator(_path, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

    static std::string Read(const std::filesystem::path& file) {
        // Opened at the end so that tellg gives the size. A file that cannot be opened gives the
        // same empty string as an empty file.
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        if (!in) return {};
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    static void Write(const std::filesystem::path& file, std::string_view bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Entries named <name>.broken-YYYYMMDD-HHMMSS, with an optional -N counter (not their -wal/-shm).
    std::vector<std::filesystem::path> BrokenCopiesOf(const std::string& name) const {
        std::vector<std::filesystem::path> copies;
        // Lists the folder that would hold the file, so a name with a subfolder in it works too.
        for (const auto& entry : std::filesystem::directory_iterator((_path / name).parent_path()))
            if (IsBrokenName(entry.path().filename().string(), std::filesystem::path(name).filename().string()))
                copies.push_back(entry.path());
        return copies;
    }

private:
    static bool IsBrokenName(std::string_view candidate, std::string_view name) {
        const std::string prefix = std::string(name) + ".broken-";
        // substr shortens the count for a short candidate, which then simply differs. Past this
        // line the candidate is at least as long as the prefix.
        if (candidate.substr(0, prefix.size()) != prefix) return false;
        const std::string_view stamp = candidate.substr(prefix.size());
        auto digits = [](std::string_view text) {
            // Empty text is refused, so a name ending in a bare "-" does not count as having a
            // counter.
            return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
        };
        // The length is checked first, which keeps the accesses after it in range. For
        // "12345678-123456-2" the parts are 8 digits, a dash and 6 digits, with "-2" left from
        // position 15.
        if (stamp.size() < 15 || !digits(stamp.substr(0, 8)) || stamp[8] != '-' || !digits(stamp.substr(9, 6)))
            return false;
        const std::string_view counter = stamp.substr(15);
        // "-2" passes, while "-wal" and "-shm" fail because digits must follow the dash.
        return counter.empty() || (counter[0] == '-' && digits(counter.substr(1)));
    }

    std::filesystem::path _path;
};
