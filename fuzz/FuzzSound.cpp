// Sound description files, as the sound loader reads and synthesises them.
#include "engine/audio/Synth.h"
#include "engine/core/JsonRead.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    if (size > (1u << 20)) return 0;  // the loader refuses files past 1 MiB before reading them
    std::string why;
    const std::optional<engine::Json> description = engine::ParseJson(fuzz::Bytes(data, size), why);
    if (!description) return 0;
    engine::SynthesizeSound(*description);
    return 0;
}
