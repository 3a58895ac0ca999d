#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/SpriteSource.h"
#include "engine/ui/TextCache.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiNode.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Image;
class KeyBinding;
class Scene;
class UiDrawContext;
class Input;
class RenderBackend;
class Renderer2D;
struct InputEvent;
struct PointerEventData;

// Lays out and draws every enabled canvas over the world (lowest sortingOrder first) and routes
// pointers and key bindings to the UI objects. One at a time; the app owns it, adds it to the
// runtime (it drops presses of objects that went inactive after the frame updates) and draws it
// from a renderer overlay. See docs/ui.md for the layout and routing rules.
//
// The layout is kept until something it reads changes: a rect's anchors, offsets or size, a
// canvas's settings, a group's alpha, the screen, or the tree under a canvas (an object added,
// moved, reordered, scaled, shown or hidden, a graphic enabled or disabled). Each of those calls
// Invalidate, directly or through the tree watcher; drawing and pointers then lay out once.
class UiSystem : public RuntimeSystem, private TreeWatcher {
public:
    // With an Input, listens to its events (the Input must outlive this system).
    explicit UiSystem(Input* input = nullptr, TextCacheSettings text = {});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The UI system made last and still alive, or nullptr.
    static UiSystem* Current();

    // Draws over the world as one of the renderer's overlays (ads draw above with a higher order)
    // and takes sprite textures from the renderer's cache. Detach (or destroy this system) before
    // the renderer goes, unless it is the only renderer.
    static constexpr int kOverlayOrder = 100;
    void AttachToRenderer(Renderer2D& renderer, int overlayOrder = kOverlayOrder);
    void DetachFromRenderer();

    // Strips at the top and bottom of the output (pixels) that canvases lay out clear of: the
    // banner ad's place while it shows. Backgrounds stop there too; the scale is the whole output's.
    void SetReservedEdges(float topPixels, float bottomPixels);

    // The output size layout and pointers refer to; Draw takes it from the backend.
    void SetScreenSize(int width, int height);
    Vector2 screenSize() const { return _screen; }
    void SetSpriteSource(SpriteSource source) { _sprites = std::move(source); }
    TextCache& textCache() { return _text; }

    // Brings every rect of every enabled canvas up to date: lays out again when something changed
    // since the last layout, else does nothing. Drawing and pointer routing do it first.
    void Layout();
    // Something the layout reads has changed: the next Layout runs (of whichever UI system).
    static void Invalidate();
    // How many times a layout actually ran.
    int layoutCount() const { return _layoutCount; }
    // Lays out, then draws every canvas in order through the backend.
    void Draw(RenderBackend& backend);
    // The laid-out objects of the last layout, in drawing order.
    const std::vector<UiNode>& nodes() const { return _nodes; }

    // One event from Input: pointers, keys and controller buttons.
    void HandleEvent(const InputEvent& event);
    void PointerDown(int pointerId, Vector2 pixel);
    void PointerUp(int pointerId, Vector2 pixel);
    // Presses an object as a pointer on it would (key bindings); false if it is not a laid-out,
    // active UI object.
    bool PressObject(GameObject& target, int pointerId);
    // Ends a press without a click; the pressed object gets its up when sendUp and still active.
    void CancelPointer(int pointerId, bool sendUp);
    bool IsPressed(int pointerId) const;
    int pressCount() const { return static_cast<int>(_presses.size()); }

    // The top-most raycast target under a pixel among active objects, or nullptr. Lays out first.
    GameObject* Raycast(Vector2 pixel);
    // Whether a pointer at the centre of the object would land on it (or on one of its children),
    // by the last layout: false when it is not laid out or something is drawn over its centre.
    bool Reachable(const GameObject& object) const;

    // A short line over everything at the bottom of the screen for `seconds` of real time (the
    // screenshot notice); a new one replaces the last.
    void ShowNotice(std::string text, float seconds = 2.5f);
    const std::string& notice() const { return _notice; }

    // The keyboard and controller focus over the buttons (see docs/ui.md).
    UiFocus& focus() { return _focus; }

    // Drops the presses whose object is no longer active (they get no up). Images call it when
    // they are disabled, so a screen switched off and on within one call loses its presses.
    void DropPressesOfInactiveObjects() { Prune(); }
    // Pointers and Hold keys that are still down and press nothing press the target that takes
    // held pointers under them (IHeldPointerTarget). Runs after the input and the frame updates.
    void CarryHeldPresses();

    // While blocked (a full-screen ad shows), pointers and key bindings do nothing. Presses held
    // when it is set are released without a click, so nothing stays held under the ad.
    void SetInputBlocked(bool blocked);
    bool inputBlocked() const { return _inputBlocked; }

    /// After the input of the frame: carries held pointers to targets that came up under them.
    void BeginFrame(float unscaledDeltaTime) override;
    /// After the frame updates: drops presses whose object went inactive (they get no up), then
    /// carries held pointers as above.
    void AfterUpdate(float deltaTime) override;
    /// After a scene switch, nothing held in the old scene carries into the new one.
    void EndOfFrame() override;

private:
    friend class Graphic;
    // A graphic joins the list when enabled and active and leaves when disabled or destroyed.
    static void Join(Graphic& graphic);
    static void Leave(Graphic& graphic);

    struct Press {
        int pointerId;
        Ref<GameObject> pressed;  // took the down; gets the up
        Ref<GameObject> click;    // would take a click
        Ref<Canvas> canvas;
        Vector2 position;
        bool fromBinding;  // released "over" its object whatever the position
    };

    void ObjectChanged(const GameObject& object) override;
    // The node the last layout made for `object`; -1 when it laid out none.
    int LaidOutNode(const GameObject* object) const;
    void ListGraphics();
    void SortCanvases();
    void LayoutCanvas(Canvas& canvas);
    void LayoutChildren(GameObject& parent, const UiRect& parentLocal, Vector2 scale, Vector2 offset, Canvas& canvas,
                        float alpha);
    const UiNode* HitNode(Vector2 pixel) const;
    const UiNode* FindNode(const GameObject& object) const;
    UiRect ToPixels(const Canvas& canvas, const UiRect& canvasRect) const;
    Vector2 ToCanvasUnits(const Canvas* canvas, Vector2 pixel) const;
    void HandleKey(const InputEvent& event);
    void ForgetHeld();
    void DrawNotice(UiDrawContext& ctx);
    void Prune();
    Press* FindPress(int pointerId);
    void BeginPress(int pointerId, GameObject& hit, Canvas& canvas, Vector2 pixel, bool fromBinding);
    void EndPress(Press press, Vector2 pixel, bool allowClick);

    Input* _input = nullptr;
    std::uint32_t _listener = 0;
    Renderer2D* _renderer = nullptr;
    int _overlayId = 0;
    Vector2 _screen{1920.0f, 1080.0f};
    float _reservedTop = 0.0f;
    float _reservedBottom = 0.0f;
    SpriteSource _sprites;
    TextCache _text;
    bool _inputBlocked = false;
    bool _warnedNoSprites = false;

    std::vector<Canvas*> _canvases;  // sorted, reused
    std::vector<UiNode> _nodes;      // reused
    std::uint64_t _laidOutAt = 0;    // the layout version the nodes were made at
    int _layoutCount = 0;
    // The laid-out objects with their node, by address, to tell which changes concern the UI.
    std::vector<std::pair<const GameObject*, int>> _laidOut;
    // The listed graphics that are laid out, in drawing order: by node, then component order.
    struct DrawItem {
        int node;
        size_t component;
        Graphic* graphic;
        Image* image;  // the graphic when it is an Image: what pointers hit
    };
    std::vector<DrawItem> _drawList;
    std::vector<Press> _presses;

    // Fingers and the mouse that are down (since their down in this scene), where they are now.
    struct Held {
        int pointerId;
        Vector2 position;
    };
    std::vector<Held> _held;
    // Hold bindings whose key is down. `carry`: it may press its target when the target comes up
    // (false when the key was used by the focus instead).
    struct HeldKey {
        Ref<KeyBinding> binding;
        bool carry;
    };
    std::vector<HeldKey> _heldKeys;
    const Scene* _scene = nullptr;
    UiFocus _focus;
    std::string _notice;
    float _noticeLeft = 0.0f;
};

}  // namespace engine
