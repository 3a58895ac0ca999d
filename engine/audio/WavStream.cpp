/*
 * Presents a PcmBuffer to SDL as a readable, seekable WAV file without building a second copy of
 * the samples. OpenWavStream stores a View in the SDL_RWops, and the callbacks get it back through
 * ViewOf. Seek and Read share the position `at`, kept between 0 and `size`; Close ends the life of
 * both objects.
 */
#include "engine/audio/WavStream.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/Wav.h"

namespace engine {
namespace {

// Shared ownership keeps the samples alive until Close. `size` is worked out once at opening, so
// the sample count must not change while the stream is open.
struct View {
    std::shared_ptr<const PcmBuffer> pcm;
    std::vector<std::uint8_t> header;
    Sint64 size = 0;
    Sint64 at = 0;
};

View& ViewOf(SDL_RWops* rw) { return *static_cast<View*>(rw->hidden.unknown.data1); }

Sint64 Size(SDL_RWops* rw) { return ViewOf(rw).size; }

Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
    View& view = ViewOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = view.at;
    else if (whence == RW_SEEK_END) base = view.size;
    else if (whence != RW_SEEK_SET) return SDL_SetError("bad seek origin");
    const Sint64 to = base + offset;
    if (to < 0) return SDL_SetError("seek before the start");
    // A target past the end stops at the end, so Read's subtraction cannot go negative. A target
    // before the start fails and leaves the position alone.
    view.at = std::min(to, view.size);
    return view.at;
}

// Copies `count` bytes of the file from `from` on: header bytes, then sample bytes.
void CopyOut(const View& view, Sint64 from, std::uint8_t* out, size_t count) {
    const auto headerSize = static_cast<Sint64>(view.header.size());
    while (count > 0 && from < headerSize) {
        *out++ = view.header[static_cast<size_t>(from++)];
        --count;
    }
    if (count == 0) return;
    // With a 44-byte header, a read of 10 bytes from 40 takes 4 header bytes, then 6 sample bytes
    // from offset 0.
    const auto offset = static_cast<size_t>(from - headerSize);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, reinterpret_cast<const std::uint8_t*>(view.pcm->samples.data()) + offset, count);
    } else {
        for (size_t i = 0; i < count; ++i) {
            const auto sample = static_cast<std::uint16_t>(view.pcm->samples[(offset + i) / 2]);
            out[i] = static_cast<std::uint8_t>((offset + i) % 2 == 0 ? sample & 0xff : sample >> 8);
        }
    }
}

size_t Read(SDL_RWops* rw, void* out, size_t size, size_t count) {
    View& view = ViewOf(rw);
    if (size == 0 || count == 0) return 0;
    const auto left = static_cast<size_t>(view.size - view.at);
    // Only whole items are delivered: with 10 bytes left and items of 4, it returns 2 and moves on
    // by 8.
    const size_t whole = std::min(count, left / size);
    CopyOut(view, view.at, static_cast<std::uint8_t*>(out), whole * size);
    view.at += static_cast<Sint64>(whole * size);
    return whole;
}

size_t Write(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("a sound's samples are read-only");
    return 0;
}

int Close(SDL_RWops* rw) {
    // The view must go first, since its pointer is stored inside `rw`.
    delete &ViewOf(rw);
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops* OpenWavStream(std::shared_ptr<const PcmBuffer> pcm) {
    if (!pcm) return nullptr;
    std::vector<std::uint8_t> header = WavHeader(*pcm);
    if (header.empty()) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    auto* view = new View{std::move(pcm), std::move(header)};
    // `pcm` and `header` have been moved from by now, so the sizes must come from the view.
    view->size = static_cast<Sint64>(view->header.size() + view->pcm->samples.size() * 2);
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = Size;
    rw->seek = Seek;
    rw->read = Read;
    rw->write = Write;
    rw->close = Close;
    rw->hidden.unknown.data1 = view;
    return rw;
}

}  // namespace engine
