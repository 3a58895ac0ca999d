/*
 * Keeps textures of sprites at several resolutions, a factor of √2 apart, and drops those unused
 * for a while. Get maps the wanted pixel size to a step and reuses a stored level close enough to
 * it, or makes one through Rasterize and Keep. Between BeginDeferring and EndDeferring it queues
 * missing levels instead when the backend draws pixels; PreparePending then rasterises them on
 * worker threads and uploads them on the calling one, so a later Get finds them stored. NextFrame
 * supplies the frame count and output size that ageing and the resolution cap rely on.
 */
#include "engine/render/SpriteTextureCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

SpriteTextureCache::SpriteTextureCache(RenderBackend& backend) : _backend(backend) {}

// The textures go back to the backend here, so the backend has to outlive the cache.
SpriteTextureCache::~SpriteTextureCache() { Clear(); }

// A step s stands for 2^(s/2) times the natural size. A 100 px sprite wanted at 250 px has scale
// 2.5; 2 × log2(2.5) ≈ 2.64 rounds up to step 3, about 283 px, so within the limits the texture is
// shrunk on screen rather than stretched.
int SpriteTextureCache::StepFor(const Sprite& sprite, float pixelWidth, float pixelHeight) {
    const float naturalLong = static_cast<float>(std::max(sprite.naturalWidth(), sprite.naturalHeight()));
    if (!(naturalLong > 0.0f)) return 0;
    const int minStep = static_cast<int>(std::ceil(2.0f * std::log2(static_cast<float>(kMinSide) / naturalLong)));
    const int maxStep = static_cast<int>(std::floor(2.0f * std::log2(static_cast<float>(kMaxSide) / naturalLong)));
    // The more demanding axis decides, so an unevenly scaled object is not short of pixels on the
    // other.
    const float scale = std::max(pixelWidth / static_cast<float>(std::max(sprite.naturalWidth(), 1)),
                                 pixelHeight / static_cast<float>(std::max(sprite.naturalHeight(), 1)));
    if (!(scale > 0.0f) || !std::isfinite(scale)) return std::min(minStep, maxStep);
    // The tolerance keeps an exact fit (scale 1, √2, 2, ...) on its own step.
    const int step = static_cast<int>(std::ceil(2.0f * std::log2(scale) - 1e-3f));
    return std::min(std::max(step, minStep), maxStep);
}

void SpriteTextureCache::RasterSize(const Sprite& sprite, int step, int& width, int& height) {
    const double factor = std::pow(2.0, static_cast<double>(step) / 2.0);
    // The lower bound matters for thin pictures: 100 x 1 at step -4 is drawn at a quarter, and its
    // height of 0.25 would round to 0.
    width = std::clamp(static_cast<int>(std::lround(sprite.naturalWidth() * factor)), 1, kMaxSide);
    height = std::clamp(static_cast<int>(std::lround(sprite.naturalHeight() * factor)), 1, kMaxSide);
}

void SpriteTextureCache::NextFrame(int outputWidth, int outputHeight) {
    ++_frame;
    _outputLongSide = std::max(outputWidth, outputHeight);
    if (_frame % kSweepEvery == 0) ReleaseIdle();
}

void SpriteTextureCache::ReleaseIdle() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        Entry& entry = it->second;
        std::erase_if(entry.levels, [&](const Level& level) {
            if (_frame - level.lastUsed < kIdleFrames) return false;
            _backend.DestroyTexture(level.texture);
            return true;
        });
        // A failed sprite keeps its entry, so that it is not tried (and logged) again.
        it = entry.levels.empty() && !entry.failed ? _entries.erase(it) : std::next(it);
    }
}

// Caps the long side near the output's: with 1920 px of output and a 100 px sprite, 2 × log2(19.2)
// ≈ 8.5 becomes step 9, about 2263 px. Without a positive output size the step passes unchanged.
int SpriteTextureCache::ClampStep(const Sprite& sprite, int step) const {
    if (_outputLongSide <= 0) return step;
    const float naturalLong = static_cast<float>(std::max(sprite.naturalWidth(), sprite.naturalHeight()));
    if (!(naturalLong > 0.0f)) return step;
    const int screenStep = static_cast<int>(std::ceil(2.0f * std::log2(static_cast<float>(_outputLongSide) / naturalLong) - 1e-3f));
    return std::min(step, screenStep);
}

TextureHandle SpriteTextureCache::Get(const Sprite& sprite, float pixelWidth, float pixelHeight) {
    Entry& entry = _entries[sprite.InstanceId()];
    if (entry.failed) return Placeholder();
    // A flat sprite is not drawn above its natural size, since stretching a single colour shows no
    // difference.
    const int step = sprite.flat() ? std::min(0, StepFor(sprite, pixelWidth, pixelHeight))
                                   : ClampStep(sprite, StepFor(sprite, pixelWidth, pixelHeight));
    Level* best = nullptr;
    // Two steps are a factor of 2, so a level up to twice as large per side as needed will do, and
    // the smallest such level is taken. For step 3, levels 3 to 5 qualify; 2 and 6 do not.
    for (Level& level : entry.levels)
        if (level.step >= step && level.step <= step + 2 && (!best || level.step < best->step)) best = &level;
    if (best) {
        best->lastUsed = _frame;
        return best->texture;
    }
    if (_deferring && _backend.DrawsPixels()) {
        // A sprite drawn many times in the pass is queued once per step. The queue holds bare
        // pointers, so the sprites have to stay alive until PreparePending is done.
        const bool asked = std::any_of(_pending.begin(), _pending.end(), [&](const Pending& p) {
            return p.sprite->InstanceId() == sprite.InstanceId() && p.step == step;
        });
        if (!asked) _pending.push_back({&sprite, step});
        _backend.DiscardUntilClear();  // this pass is never shown
        return {};
    }
    return Rasterize(sprite, entry, step);
}

void SpriteTextureCache::BeginDeferring() {
    _deferring = true;
    _pending.clear();
}

// True means the pass lacked textures; the queue is left filled for PreparePending.
bool SpriteTextureCache::EndDeferring() {
    _deferring = false;
    return !_pending.empty();
}

void SpriteTextureCache::PreparePending() {
    struct Job {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        std::string error;
        bool ok = false;
    };
    // Sized before the threads start and not resized afterwards: each worker writes only the slot
    // whose index it drew from `next`, so the slots themselves need no lock.
    std::vector<Job> jobs(_pending.size());
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> ready(_pending.size(), 0);
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next++; i < _pending.size(); i = next++) {
            int w = 0, h = 0;
            RasterSize(*_pending[i].sprite, _pending[i].step, w, h);
            Job& job = jobs[i];
            job.ok = _pending[i].sprite->Rasterize(w, h, job.pixels, job.width, job.height, job.error);
            {
                // Setting the flag under the mutex keeps the wake-up from slipping between the
                // waiter's test and its sleep, and makes the finished job visible to the waiter.
                std::lock_guard lock(mutex);
                ready[i] = 1;
            }
            finished.notify_one();  // only the main thread waits
        }
    };
    // hardware_concurrency may return 0, hence the minimum of 1. Three pending rasters on a
    // machine with eight hardware threads start three workers.
    const size_t workers = std::min<size_t>(_pending.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> threads;
    for (size_t t = 0; t < workers; ++t) threads.emplace_back(run);
    // The main thread meanwhile gets the driver ready to draw, then makes each texture as soon
    // as its raster is there (in order, so that what is logged does not depend on timing).
    // Textures are made on the main thread only: the renderer is not shared.
    _backend.WarmUp();
    for (size_t i = 0; i < _pending.size(); ++i) {
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return ready[i] != 0; });
        }
        const Sprite& sprite = *_pending[i].sprite;
        Entry& entry = _entries[sprite.InstanceId()];
        Upload(sprite, entry, _pending[i].step, jobs[i].pixels, jobs[i].ok ? jobs[i].width : 0,
               jobs[i].ok ? jobs[i].height : 0, jobs[i].error);
        std::vector<std::uint8_t>().swap(jobs[i].pixels);
    }
    // Has to come before the queue is emptied, because workers still read _pending.size() when
    // they look for a next index.
    threads.clear();  // joins
    _pending.clear();
}

TextureHandle SpriteTextureCache::Rasterize(const Sprite& sprite, Entry& entry, int step) {
    int width = 0, height = 0;
    RasterSize(sprite, step, width, height);
    std::string error;
    int outWidth = 0, outHeight = 0;
    TextureHandle texture;
    if (sprite.naturalWidth() <= 0 || sprite.naturalHeight() <= 0) {
        error = "has no size";
    } else if (!_backend.DrawsPixels()) {
        // Headless: a texture of the right size and no pixels; rasterising would only cost memory.
        texture = _backend.CreateTexture(nullptr, width, height);
        if (!texture) error = "got no texture";
    } else {
        if (!sprite.Rasterize(width, height, _pixels, outWidth, outHeight, error)) outWidth = outHeight = 0;
        texture = Upload(sprite, entry, step, _pixels, outWidth, outHeight, error);
        // The buffer only saves allocations of small rasters; a backdrop's would be kept for nothing.
        if (_pixels.capacity() > kKeptBufferBytes) std::vector<std::uint8_t>().swap(_pixels);
        // Upload has already gone through Keep; falling through would record the texture twice.
        return texture;
    }
    return Keep(sprite, entry, step, texture, error);
}

TextureHandle SpriteTextureCache::Upload(const Sprite& sprite, Entry& entry, int step,
                                         const std::vector<std::uint8_t>& pixels, int width, int height,
                                         const std::string& why) {
    std::string error = why;
    TextureHandle texture;
    if (width > 0 && height > 0) {
        texture = _backend.CreateTexture(pixels.data(), width, height);
        if (!texture) error = "got no texture of " + std::to_string(width) + " x " + std::to_string(height) + " px";
    }
    return Keep(sprite, entry, step, texture, error);
}

TextureHandle SpriteTextureCache::Keep(const Sprite& sprite, Entry& entry, int step, TextureHandle texture,
                                       const std::string& error) {
    if (!texture) {
        // Stays set until Clear drops the entry, and Get answers with the placeholder from then
        // on.
        entry.failed = true;
        Log::Error("sprite " + sprite.DisplayName() + " cannot be drawn: " + error + "; showing a placeholder");
        return Placeholder();
    }
    if (static_cast<int>(entry.levels.size()) >= kLevelsPerSprite) {
        auto oldest = std::min_element(entry.levels.begin(), entry.levels.end(),
                                       [](const Level& a, const Level& b) { return a.lastUsed < b.lastUsed; });
        _backend.DestroyTexture(oldest->texture);
        entry.levels.erase(oldest);
    }
    entry.levels.push_back({step, texture, _frame});
    return texture;
}

TextureHandle SpriteTextureCache::Placeholder() {
    if (_placeholder) return _placeholder;
    constexpr int kSize = 16, kCell = 8;
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Cells of 8 px in 16 give a 2 x 2 checkerboard: the cells at (0,0) and (8,8) have an
            // even sum and are magenta, those at (8,0) and (0,8) black.
            const bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
            std::uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    _placeholder = _backend.CreateTexture(pixels.data(), kSize, kSize);
    return _placeholder;
}

// Forgets failures along with the textures, so a failed sprite is tried again at its next Get.
void SpriteTextureCache::Clear() {
    for (auto& [id, entry] : _entries)
        for (Level& level : entry.levels) _backend.DestroyTexture(level.texture);
    _entries.clear();
    if (_placeholder) _backend.DestroyTexture(_placeholder);
    _placeholder = {};
}

int SpriteTextureCache::textureCount() const {
    int count = _placeholder ? 1 : 0;
    for (const auto& [id, entry] : _entries) count += static_cast<int>(entry.levels.size());
    return count;
}

std::uint64_t SpriteTextureCache::textureBytes() const {
    // Four bytes per pixel, widened before multiplying so that the product is not limited to an
    // int: 256 x 256 counts as 262144.
    auto bytes = [](TextureHandle t) { return t ? static_cast<std::uint64_t>(t.width) * static_cast<std::uint64_t>(t.height) * 4 : 0; };
    std::uint64_t total = bytes(_placeholder);
    for (const auto& [id, entry] : _entries)
        for (const Level& level : entry.levels) total += bytes(level.texture);
    return total;
}

}  // namespace engine
