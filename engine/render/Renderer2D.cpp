#include "engine/render/Renderer2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/IndexedList.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/OutputFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

Renderer2D* gCurrent = nullptr;
Renderer2D::PoseProvider gPoseProvider;

// Every enabled and active renderer, in no particular order: drawing sorts them.
struct DrawList {
    std::vector<Renderer*> members;
    bool unranked = false;       // a member joined whose hierarchy order is not known
    std::uint64_t rankedAt = 0;  // the tree version the members' orders were taken at
};

DrawList& Listed() {
    // Never destroyed: a renderer may die after static destruction has begun.
    static DrawList& list = *new DrawList;
    return list;
}

constexpr std::uint32_t kUnplaced = 0xffffffffu;
constexpr int kComponentBits = 20;

Affine2D Rigid(Vector2 position, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    Affine2D m;
    m.a = cs;
    m.b = sn;
    m.c = -sn;
    m.d = cs;
    m.tx = position.x;
    m.ty = position.y;
    return m;
}

// SDL_image writes PNGs only to an SDL_RWops: this one collects the bytes in a string.
struct MemoryOut {
    std::string* bytes = nullptr;
    Sint64 at = 0;
};

MemoryOut& Out(SDL_RWops* rw) { return *static_cast<MemoryOut*>(rw->hidden.unknown.data1); }

Sint64 MemorySize(SDL_RWops* rw) { return static_cast<Sint64>(Out(rw).bytes->size()); }

Sint64 MemorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryOut& out = Out(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? out.at : MemorySize(rw);
    if (base + offset < 0) return SDL_SetError("seek before the start");
    out.at = base + offset;
    return out.at;
}

size_t MemoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t MemoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemoryOut& out = Out(rw);
    const size_t length = size * count;
    const auto start = static_cast<size_t>(out.at);
    if (out.bytes->size() < start + length) out.bytes->resize(start + length);
    out.bytes->replace(start, length, static_cast<const char*>(data), length);
    out.at += static_cast<Sint64>(length);
    return count;
}

int MemoryClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool EncodePng(SDL_Surface* surface, std::string& png, std::string& error) {
    MemoryOut out{&png, 0};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = MemorySize;
    rw->seek = MemorySeek;
    rw->read = MemoryRead;
    rw->write = MemoryWrite;
    rw->close = MemoryClose;
    rw->hidden.unknown.data1 = &out;
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace

Renderer2D::Renderer2D(RenderBackend& backend) : _backend(backend), _textures(backend), _batch(backend, _textures) {
    gCurrent = this;
}

Renderer2D::~Renderer2D() {
    if (Runtime::HasCurrent()) Runtime::Current().RemoveSystem(this);
    for (ScreenshotRequest& request : _screenshots)
        if (request.done) request.done(false);
    if (gCurrent == this) gCurrent = nullptr;
}

Renderer2D* Renderer2D::Current() { return gCurrent; }

int Renderer2D::listedRenderers() { return static_cast<int>(Listed().members.size()); }

void Renderer2D::Join(Renderer& renderer) {
    DrawList& list = Listed();
    // Back on the list in a tree that has not changed since it was ranked: its rank still holds.
    if (JoinIndexed(list.members, renderer, &Renderer::_drawIndex) && renderer._rankVersion != GameObject::TreeVersion())
        list.unranked = true;
}

void Renderer2D::Leave(Renderer& renderer) { LeaveIndexed(Listed().members, renderer, &Renderer::_drawIndex); }

void Renderer2D::SetPoseProvider(PoseProvider provider) { gPoseProvider = std::move(provider); }

void Renderer2D::Render() {
    _stats = {};
    const int width = _backend.Width(), height = _backend.Height();
    if (width <= 0 || height <= 0) return;  // minimised: nothing to draw, screenshots wait
    // Nothing would show: headless runs skip collecting and batching. Nothing the simulation
    // reads is made here (the UI lays itself out for pointers on its own).
    if ((!_backend.DrawsPixels() || _drawOnlyForScreenshots) && _screenshots.empty()) return;
    ++_framesDrawn;
    _textures.NextFrame(width, height);
    // A frame that lacks textures is drawn twice: the first pass only learns what is missing,
    // which is then rasterised in parallel. Frames that lack nothing are drawn once.
    _textures.BeginDeferring();
    DrawFrame(width, height);
    if (_textures.EndDeferring()) {
        _textures.PreparePending();
        _stats = {};
        DrawFrame(width, height);
    }
    if (!_screenshots.empty()) SaveScreenshots();
    _backend.Present();
}

void Renderer2D::DrawFrame(int width, int height) {
    _backend.SetClip(std::nullopt);
    const Camera* camera = Camera::main();
    const Camera::Viewport view = camera ? camera->ViewportIn(width, height) : Camera::Viewport{0, 0, 0, 0};
    const bool bars = camera && (view.width < static_cast<float>(width) || view.height < static_cast<float>(height));
    _backend.Clear(!camera ? Color::Black() : bars ? camera->barColor : camera->backgroundColor);
    if (bars) {
        // The view's own background, then the world clipped to it; the overlays use the whole output.
        const PixelRect clip{static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(view.width),
                             static_cast<int>(view.height)};
        const Color c = camera->backgroundColor;
        const Vertex2D quad[4] = {{{view.x, view.y}, c, {0, 0}},
                                  {{view.x + view.width, view.y}, c, {1, 0}},
                                  {{view.x + view.width, view.y + view.height}, c, {1, 1}},
                                  {{view.x, view.y + view.height}, c, {0, 1}}};
        static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
        _backend.DrawGeometry({}, quad, 4, kQuad, 6);
        _backend.SetClip(clip);
    }
    if (camera && Runtime::HasCurrent()) DrawWorld(*camera, width, height);
    _backend.SetClip(std::nullopt);
    DrawOverlays();
}

void Renderer2D::DrawWorld(const Camera& camera, int width, int height) {
    const Affine2D worldToScreen = camera.WorldToScreenMatrix(width, height);
    Affine2D screenToWorld;
    if (!worldToScreen.Invert(screenToWorld)) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Vector2 screenCorners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Vector2 viewMin = screenToWorld.Apply(screenCorners[0]), viewMax = viewMin;
    for (const Vector2& corner : screenCorners) {
        const Vector2 p = screenToWorld.Apply(corner);
        viewMin = {std::min(viewMin.x, p.x), std::min(viewMin.y, p.y)};
        viewMax = {std::max(viewMax.x, p.x), std::max(viewMax.y, p.y)};
    }

    _items.clear();
    RankRenderers();
    for (Renderer* renderer : Listed().members) {
        const Affine2D world = PoseOf(renderer->gameObject());
        Vector2 min, max;
        if (!renderer->Bounds(world, min, max)) continue;
        if (max.x < viewMin.x || min.x > viewMax.x || max.y < viewMin.y || min.y > viewMax.y) {
            ++_stats.culled;
            continue;
        }
        _items.push_back({renderer->sortingLayer.value, renderer->sortingOrder, world.z, renderer->_rank, renderer, world});
    }

    _order.clear();
    for (Item& item : _items) _order.push_back(&item);
    std::sort(_order.begin(), _order.end(), [](const Item* a, const Item* b) {
        if (a->layer != b->layer) return a->layer < b->layer;
        if (a->order != b->order) return a->order < b->order;
        if (a->z != b->z) return a->z > b->z;  // the camera looks along +z: higher z is further away
        return a->sequence < b->sequence;
    });

    const float pixelsPerUnit = std::sqrt(worldToScreen.a * worldToScreen.a + worldToScreen.b * worldToScreen.b);
    _batch.Begin(worldToScreen, pixelsPerUnit, viewMin, viewMax);
    for (const Item* item : _order) item->renderer->Draw(_batch, item->world);
    _batch.Flush();
    _stats.drawn = static_cast<int>(_order.size());
}

void Renderer2D::RankRenderers() {
    DrawList& list = Listed();
    const std::uint64_t version = GameObject::TreeVersion();
    if (!list.unranked && list.rankedAt == version) return;
    // The walk the draw order is defined by (active scene, then the kept one; depth first,
    // parents before children, siblings in order), but only when the tree or the list changed.
    _objectOrder.clear();
    for (const Renderer* r : list.members) _objectOrder.emplace(&r->gameObject(), kUnplaced);
    std::uint32_t next = 0;
    if (Runtime::HasCurrent()) {
        Runtime& runtime = Runtime::Current();
        NumberObjects(runtime.activeScene(), next);
        NumberObjects(runtime.keptScene(), next);
    }
    for (Renderer* r : list.members) {
        GameObject& go = r->gameObject();
        std::uint32_t& place = _objectOrder[&go];
        if (place == kUnplaced) place = next++;  // outside both scenes: after them, still drawn
        const std::uint64_t component = go.ComponentIndex(r);
        r->_rank = (static_cast<std::uint64_t>(place) << kComponentBits) | component;
        r->_rankVersion = version;
    }
    // Kept in that order, the frame's sort mostly finds its input sorted already.
    std::sort(list.members.begin(), list.members.end(), [](const Renderer* x, const Renderer* y) { return x->_rank < y->_rank; });
    for (size_t i = 0; i < list.members.size(); ++i) list.members[i]->_drawIndex = static_cast<std::int32_t>(i);
    list.unranked = false;
    list.rankedAt = version;
}

void Renderer2D::NumberObjects(const Scene& scene, std::uint32_t& next) {
    _stack.clear();
    const auto& roots = scene.roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) _stack.push_back(it->get());
    while (!_stack.empty()) {
        GameObject* object = _stack.back();
        _stack.pop_back();
        if (!object->activeInHierarchy()) continue;  // and so is all below it: nothing listed there
        if (auto it = _objectOrder.find(object); it != _objectOrder.end()) it->second = next;
        ++next;
        const auto& children = object->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) _stack.push_back(&(*it)->gameObject());
    }
}

Affine2D Renderer2D::PoseOf(GameObject& object) const {
    const Affine2D& world = object.transform().World();
    if (!gPoseProvider) return world;
    // The nearest posed object up the tree carries everything below it along.
    for (GameObject* node = &object; node; node = node->Parent()) {
        const auto pose = gPoseProvider(*node);
        if (!pose) continue;
        const Transform& t = node->transform();
        Affine2D stepped;
        if (!Rigid(t.position().xy(), t.rotation()).Invert(stepped)) return world;
        return (Rigid(pose->first, pose->second) * stepped) * world;
    }
    return world;
}

int Renderer2D::AddOverlay(Overlay draw, int order) {
    const int id = _nextOverlayId++;
    OverlayEntry entry{id, order, std::move(draw)};
    if (_drawingOverlays) {
        _addedWhileDrawing.push_back(std::move(entry));
        return id;
    }
    auto at = std::upper_bound(_overlays.begin(), _overlays.end(), order,
                               [](int o, const OverlayEntry& e) { return o < e.order; });
    _overlays.insert(at, std::move(entry));
    return id;
}

void Renderer2D::RemoveOverlay(int id) {
    for (OverlayEntry& e : _overlays)
        if (e.id == id) e.removed = true;
    std::erase_if(_addedWhileDrawing, [id](const OverlayEntry& e) { return e.id == id; });
    if (!_drawingOverlays) std::erase_if(_overlays, [](const OverlayEntry& e) { return e.removed; });
}

void Renderer2D::DrawOverlays() {
    _drawingOverlays = true;
    for (OverlayEntry& entry : _overlays) {
        if (entry.removed || !entry.draw) continue;
        try {
            entry.draw(_backend);
        } catch (const std::exception& e) {
            if (!entry.reported) Log::Error(std::string("an overlay failed to draw: ") + e.what());
            entry.reported = true;
        } catch (...) {
            if (!entry.reported) Log::Error("an overlay failed to draw");
            entry.reported = true;
        }
        _backend.SetClip(std::nullopt);
        ++_stats.overlays;
    }
    _drawingOverlays = false;
    std::erase_if(_overlays, [](const OverlayEntry& e) { return e.removed; });
    for (OverlayEntry& entry : _addedWhileDrawing) {
        auto at = std::upper_bound(_overlays.begin(), _overlays.end(), entry.order,
                                   [](int o, const OverlayEntry& e) { return o < e.order; });
        _overlays.insert(at, std::move(entry));
    }
    _addedWhileDrawing.clear();
}

void Renderer2D::RequestScreenshot(std::filesystem::path path, std::function<void(bool saved)> done) {
    _screenshots.push_back({std::move(path), std::move(done)});
}

void Renderer2D::SaveScreenshots() {
    std::vector<ScreenshotRequest> requests;
    requests.swap(_screenshots);
    int width = 0, height = 0;
    const bool read = _backend.ReadPixels(_pixels, width, height);
    for (ScreenshotRequest& request : requests) {
        bool saved = false;
        std::string error;
        if (!read) {
            Log::Error("screenshot " + request.path.string() + " not saved: the frame cannot be read back");
        } else if (!WritePng(request.path, _pixels, width, height, error)) {
            Log::Error("screenshot " + request.path.string() + " not saved: " + error);
        } else {
            Log::Info("screenshot saved to " + request.path.string());
            saved = true;
        }
        if (request.done) request.done(saved);
    }
}

bool Renderer2D::WritePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width,
                          int height, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    std::error_code ec;
    // A folder of the game's own making, so that the picture has somewhere to go.
    if (path.has_parent_path() && OutputFile::Inspect(path).kind == OutputFile::Kind::Absent)
        std::filesystem::create_directories(path.parent_path(), ec);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    std::string png;
    const bool encoded = EncodePng(surface, png, error);
    SDL_FreeSurface(surface);
    // Whatever stands at the path decides how it is written: a file is replaced whole, a device
    // written into, anything else left alone.
    return encoded && OutputFile::Write(path, png, error);
}

}  // namespace engine
