#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderBatch.h"
#include "engine/render/SpriteTextureCache.h"

namespace engine {

class Camera;
class GameObject;
class Renderer;
class Scene;

// Draws the world through the main camera at the end of every frame, then the overlays (UI, ads),
// then saves any screenshot asked for, then presents. Owned by whoever makes it; the backend
// must outlive it. Join a runtime with runtime.AddSystem(&renderer).
class Renderer2D final : public RuntimeSystem {
public:
    using Overlay = std::function<void(RenderBackend&)>;
    // The pose an object is drawn at instead of its transform's (an interpolated body), or nullopt.
    using PoseProvider = std::function<std::optional<std::pair<Vector2, float>>(GameObject&)>;

    struct FrameStats {
        int drawn = 0;   // renderers drawn
        int culled = 0;  // renderers outside the view
        int overlays = 0;
    };

    explicit Renderer2D(RenderBackend& backend);
    ~Renderer2D() override;
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    // The renderer made last and still alive; nullptr when there is none.
    static Renderer2D* Current();

    RenderBackend& backend() const { return _backend; }
    // Sprite textures for this backend; the UI draws its images from here too.
    SpriteTextureCache& textures() { return _textures; }

    /// After the frame's updates, destroys and scene switch: draws and presents.
    void EndOfFrame() override { Render(); }
    // One frame: world, overlays, pending screenshots, present.
    void Render();

    // Drawn after the world, lowest order first (equal orders in the order added). The backend
    // has no clip when each starts. Returns an id for RemoveOverlay.
    int AddOverlay(Overlay draw, int order = 0);
    void RemoveOverlay(int id);

    // Saves the next drawn frame (as it is before present) as a PNG; `done` hears whether it worked.
    void RequestScreenshot(std::filesystem::path path, std::function<void(bool saved)> done = {});
    bool screenshotPending() const { return !_screenshots.empty(); }
    // An offscreen run whose frames nobody sees draws only the frames a screenshot is asked of.
    void SetDrawOnlyForScreenshots(bool only) { _drawOnlyForScreenshots = only; }
    // Frames drawn since the renderer was made.
    int framesDrawn() const { return _framesDrawn; }
    // Drawn frames between two hand-backs of freed heap pages to the system (ReturnFreeMemory).
    static constexpr int kReturnMemoryEvery = 600;
    // RGBA8, rows top to bottom, to a PNG file (through OutputFile: a file is replaced whole).
    static bool WritePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width,
                         int height, std::string& error);

    // Set by the physics module so that interpolated bodies (and their children) are drawn where
    // they are between two steps. Empty: every object is drawn at its transform.
    static void SetPoseProvider(PoseProvider provider);

    const FrameStats& lastFrame() const { return _stats; }
    // The renderers on the draw list: enabled and active ones, whichever Renderer2D draws them.
    static int listedRenderers();

private:
    friend class Renderer;
    // A renderer joins when it is enabled and active and leaves when disabled or destroyed.
    static void Join(Renderer& renderer);
    static void Leave(Renderer& renderer);

    struct Item {
        int layer;
        int order;
        float z;
        std::uint64_t sequence;  // hierarchy order
        Renderer* renderer;
        Affine2D world;
    };
    struct OverlayEntry {
        int id;
        int order;
        Overlay draw;
        bool removed = false;
        bool reported = false;
    };
    struct ScreenshotRequest {
        std::filesystem::path path;
        std::function<void(bool)> done;
    };

    void DrawFrame(int width, int height);
    void DrawWorld(const Camera& camera, int width, int height);
    // Gives the listed renderers their hierarchy order when the tree or the list changed since.
    void RankRenderers();
    void NumberObjects(const Scene& scene, std::uint32_t& next);
    Affine2D PoseOf(GameObject& object) const;
    void DrawOverlays();
    void SaveScreenshots();

    RenderBackend& _backend;
    SpriteTextureCache _textures;
    RenderBatch _batch;
    std::vector<Item> _items;
    std::vector<Item*> _order;
    std::vector<GameObject*> _stack;
    std::unordered_map<const GameObject*, std::uint32_t> _objectOrder;
    std::vector<OverlayEntry> _overlays;
    std::vector<OverlayEntry> _addedWhileDrawing;
    bool _drawingOverlays = false;
    int _nextOverlayId = 1;
    std::vector<ScreenshotRequest> _screenshots;
    std::vector<std::uint8_t> _pixels;
    FrameStats _stats;
    bool _drawOnlyForScreenshots = false;
    int _framesDrawn = 0;
};

}  // namespace engine
