/*
 * Set-up shared by the fuzz targets, and the parser that cuts one input into a main document and
 * named files.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/core/Log.h"

namespace fuzz {

std::filesystem::path AssetRoot() { return SKYLINE_FUZZ_ASSETS; }

void Quiet() {
    static const bool done = [] {
        engine::Log::SetQuiet(true);
        return true;
    }();
    (void)done;
}

Bundle Split(std::string_view input) {
    Bundle bundle;
    std::size_t mark = input.find(kFileMark);
    bundle.main = input.substr(0, mark);
    // A tail of "\n#file a.json\nX" gives files["a.json"] = "X". A mark whose line never ends is
    // dropped, and a repeated path keeps its last body.
    while (mark != std::string_view::npos) {
        const std::size_t nameStart = mark + kFileMark.size();
        const std::size_t nameEnd = input.find('\n', nameStart);
        if (nameEnd == std::string_view::npos) break;
        const std::size_t next = input.find(kFileMark, nameEnd);
        const std::string_view body = input.substr(nameEnd + 1, next == std::string_view::npos ? next : next - nameEnd - 1);
        bundle.files[std::string(input.substr(nameStart, nameEnd - nameStart))] = std::string(body);
        mark = next;
    }
    return bundle;
}

}  // namespace fuzz
