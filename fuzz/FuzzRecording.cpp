// Input recordings (--replay): a recording that reads must write back to the same text, and
// its replay must know when it ends.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "tools/autoplay/InputRecording.h"
#include "tools/autoplay/InputReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    std::string error;
    std::optional<tools::InputRecording> recording = tools::InputRecording::Parse(fuzz::Bytes(data, size), error);
    if (!recording) return 0;
    const std::string text = recording->ToText();
    const std::optional<tools::InputRecording> again = tools::InputRecording::Parse(text, error);
    if (!again || again->ToText() != text) std::abort();  // what we write, we must read back
    const std::int64_t frames = tools::InputReplay(std::move(*recording)).FramesToRun();
    if (frames < 0 || frames > tools::InputRecording::kMaxFrame + 1) std::abort();
    return 0;
}
