/*
 * Lays out the canvases into a flat list of nodes, draws the graphics from it and routes pointers
 * and keys to handlers. Changes raise a global version through Invalidate, and Layout rebuilds its
 * lists only when that number has moved. Input arrives in HandleEvent and becomes presses, whose
 * objects are looked up again around handler calls because handlers may destroy them. BeginFrame
 * and AfterUpdate hand held pointers and keys to controls that turn up under them, and EndOfFrame
 * forgets them when the scene changes. Node pointers hold only until the next rebuild.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/IndexedList.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SpriteTextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyBinding.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {
namespace {

UiSystem* gCurrent = nullptr;

// Bumped by whatever the layout reads when it changes; a layout made at the current value holds.
std::atomic<std::uint64_t> gLayoutVersion{1};

// Every enabled and active graphic, in no particular order: the layout puts them in drawing order.
std::vector<Graphic*>& Graphics() {
    // Never destroyed: a graphic may die after static destruction has begun.
    static std::vector<Graphic*>& list = *new std::vector<Graphic*>;
    return list;
}

// The cast goes from Behaviour across to the handler interface, so a component counts when it
// implements that interface and is enabled and active.
template <class Handler>
bool HasHandler(const GameObject& go) {
    for (const auto& c : go.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled() && dynamic_cast<Handler*>(b))
            return true;
    return false;
}

// The hit object, or the nearest parent up to the canvas root, with a live handler of this kind.
template <class Handler>
GameObject* FindHandlerObject(GameObject* from, const GameObject* root) {
    // The root itself is tested before the loop stops, so a handler on the canvas object works.
    // Inactive objects and those without a live handler are passed over.
    for (GameObject* go = from; go; go = go->Parent()) {
        if (go->activeInHierarchy() && HasHandler<Handler>(*go)) return go;
        if (go == root) break;
    }
    return nullptr;
}

// Every live handler of this kind on the object. A handler may deactivate or destroy the object
// or the others, so each is checked again just before its turn.
template <class Handler, class Fn>
void Send(GameObject& go, const char* what, Fn&& fn) {
    // Collected before the first call, because a handler that adds or removes components would
    // upset a loop running over them.
    std::vector<Ref<Behaviour>> handlers;
    for (const auto& c : go.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled() && dynamic_cast<Handler*>(b))
            handlers.emplace_back(b);
    for (const Ref<Behaviour>& ref : handlers) {
        Behaviour* b = ref.Get();
        if (!b || !b->isActiveAndEnabled()) continue;
        // An exception ends only the handler that threw it; the remaining ones still get the
        // event.
        try {
            fn(*dynamic_cast<Handler*>(b));
        } catch (const std::exception& e) {
            Log::Error(std::string(what) + " of " + b->DebugName() + " threw: " + e.what());
        } catch (...) {
            Log::Error(std::string(what) + " of " + b->DebugName() + " threw");
        }
    }
}

bool IsOrUnder(const GameObject* hit, const GameObject& target) {
    for (const GameObject* go = hit; go; go = go->Parent())
        if (go == &target) return true;
    return false;
}

// Alphas multiply down the tree: a group of 0.5 inside another of 0.5 draws at 0.25. A disabled
// group changes nothing.
float GroupAlpha(const GameObject& go, float parentAlpha) {
    const auto* group = go.GetComponent<CanvasGroup>();
    return group && group->isActiveAndEnabled() ? parentAlpha * group->alpha() : parentAlpha;
}

bool Finite(const UiRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

}  // namespace

UiSystem::UiSystem(Input* input, TextCacheSettings text) : _input(input), _text(std::move(text)), _focus(*this) {
    gCurrent = this;
    _nodes.reserve(128);
    // The listener captures this, so the destructor has to remove it.
    if (_input) _listener = _input->AddListener([this](const InputEvent& e) { HandleEvent(e); });
    GameObject::AddTreeWatcher(this);
}

UiSystem::~UiSystem() {
    GameObject::RemoveTreeWatcher(this);
    // Done while _text is still alive, so it can destroy its textures; its own destructor leaves
    // them alone.
    DetachFromRenderer();
    if (_input) _input->RemoveListener(_listener);
    // A system constructed later may have taken over as the current one, and it must stay.
    if (gCurrent == this) gCurrent = nullptr;
}

UiSystem* UiSystem::Current() { return gCurrent; }

// Only raises the number. The work waits for the next Layout, so many changes before it cost a
// single pass.
void UiSystem::Invalidate() { gLayoutVersion.fetch_add(1, std::memory_order_relaxed); }

void UiSystem::Join(Graphic& graphic) {
    if (JoinIndexed(Graphics(), graphic, &Graphic::_listIndex)) Invalidate();
}

void UiSystem::Leave(Graphic& graphic) {
    if (LeaveIndexed(Graphics(), graphic, &Graphic::_listIndex)) Invalidate();
}

// An object that is neither laid out nor directly under a laid-out one leaves the layout valid, so
// changes elsewhere in the scene cost no UI pass.
void UiSystem::ObjectChanged(const GameObject& object) {
    if (_laidOutAt != gLayoutVersion.load(std::memory_order_relaxed)) return;  // stale already
    // What was laid out moved or went, or something came or went under a laid-out object.
    if (LaidOutNode(&object) >= 0 || LaidOutNode(object.Parent()) >= 0) Invalidate();
}

// Binary search in the pairs that Layout sorted by object address. Null gives -1, so the parent of
// a root object can be passed without a check.
int UiSystem::LaidOutNode(const GameObject* object) const {
    if (!object) return -1;
    const auto it = std::lower_bound(_laidOut.begin(), _laidOut.end(), object,
                                     [](const auto& entry, const GameObject* o) { return entry.first < o; });
    return it != _laidOut.end() && it->first == object ? it->second : -1;
}

void UiSystem::AttachToRenderer(Renderer2D& renderer, int overlayOrder) {
    // Attaching again replaces the old overlay instead of adding a second one that would draw the
    // UI twice.
    DetachFromRenderer();
    _renderer = &renderer;
    _overlayId = renderer.AddOverlay([this](RenderBackend& backend) { Draw(backend); }, overlayOrder);
    // The source captures the renderer by reference; DetachFromRenderer empties it so that it is
    // not called afterwards.
    SetSpriteSource([&renderer](RenderBackend&, const Sprite& sprite, int width, int height) {
        return renderer.textures().Get(sprite, static_cast<float>(width), static_cast<float>(height));
    });
}

void UiSystem::DetachFromRenderer() {
    if (!_renderer) return;
    // A renderer that went first took its overlays and textures with it.
    if (Renderer2D::Current() == _renderer) {
        _renderer->RemoveOverlay(_overlayId);
        _text.Clear();
    }
    _renderer = nullptr;
    _sprites = {};
}

void UiSystem::SetReservedEdges(float topPixels, float bottomPixels) {
    // NaN and infinity count as no reserved edge, and so do negative values.
    const float top = std::isfinite(topPixels) ? std::max(0.0f, topPixels) : 0.0f;
    const float bottom = std::isfinite(bottomPixels) ? std::max(0.0f, bottomPixels) : 0.0f;
    if (top == _reservedTop && bottom == _reservedBottom) return;
    _reservedTop = top;
    _reservedBottom = bottom;
    Invalidate();
}

void UiSystem::SetScreenSize(int width, int height) {
    // An output of zero size is taken as 1 by 1, so the layout never works from an empty screen.
    const Vector2 screen{static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
    if (screen.x == _screen.x && screen.y == _screen.y) return;
    _screen = screen;
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Layout

void UiSystem::Layout() {
    const std::uint64_t version = gLayoutVersion.load(std::memory_order_relaxed);
    if (_laidOutAt == version) return;
    // Laying out reads the tree and writes only rects: nothing in it changes the version.
    _laidOutAt = version;
    ++_layoutCount;
    _nodes.clear();
    SortCanvases();
    for (Canvas* canvas : _canvases) LayoutCanvas(*canvas);
    _laidOut.clear();
    for (size_t i = 0; i < _nodes.size(); ++i) _laidOut.emplace_back(_nodes[i].object, static_cast<int>(i));
    // Has to be sorted before ListGraphics, which finds each graphic's node by searching this
    // list.
    std::sort(_laidOut.begin(), _laidOut.end());
    ListGraphics();
}

void UiSystem::ListGraphics() {
    _drawList.clear();
    for (Graphic* graphic : Graphics()) {
        const GameObject& object = graphic->gameObject();
        const int node = LaidOutNode(&object);
        if (node < 0) continue;  // under no enabled canvas
        // The cast to Image is made once here, so drawing and hit tests can read the stored
        // pointer instead of casting for each item.
        _drawList.push_back({node, object.ComponentIndex(graphic), graphic, dynamic_cast<Image*>(graphic)});
    }
    // The node index is the drawing order; the component index settles the order of several
    // graphics on one object. Node 3, component 2 comes after node 3, component 1 and before
    // anything on node 4.
    std::sort(_drawList.begin(), _drawList.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.node != b.node ? a.node < b.node : a.component < b.component;
    });
}

void UiSystem::SortCanvases() {
    _canvases.clear();
    for (Canvas* canvas : Canvas::Enabled()) {
        if (!canvas->isActiveAndEnabled()) continue;
        // A canvas inside another is laid out and drawn as part of the outer one.
        bool nested = false;
        // Only an enabled and active outer canvas counts, so when the outer component is disabled
        // the inner canvas is laid out as a root of its own.
        for (GameObject* p = canvas->gameObject().Parent(); p && !nested; p = p->Parent())
            if (Canvas* outer = p->GetComponent<Canvas>(); outer && outer->isActiveAndEnabled()) nested = true;
        if (!nested) _canvases.push_back(canvas);
    }
    // Higher orders come later and so end up on top. The stable sort keeps canvases of equal order
    // in the sequence Canvas::Enabled gives them.
    std::stable_sort(_canvases.begin(), _canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
}

UiRect UiSystem::ToPixels(const Canvas& canvas, const UiRect& r) const {
    const float s = canvas._scaleFactor;
    // Flips y, so the rect's top edge becomes the pixel y. With a screen height of 1080 and scale
    // 2, y 10 and height 40 give 1080 - 50 * 2 = 980 and a pixel height of 80.
    return {r.x * s, _screen.y - (r.y + r.height) * s, r.width * s, r.height * s};
}

Vector2 UiSystem::ToCanvasUnits(const Canvas* canvas, Vector2 pixel) const {
    // A press can outlive its canvas; without one the scale is 1 and only y is flipped.
    const float s = canvas ? canvas->_scaleFactor : 1.0f;
    return {pixel.x / s, (_screen.y - pixel.y) / s};
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
    const float s = canvas.ScaleFactorFor(_screen);
    canvas._scaleFactor = s;
    canvas._size = _screen / s;
    // Each edge may take at most half the screen, so the two together cannot overlap. With scale
    // 2, 100 reserved pixels become 50 canvas units.
    const float bottom = std::clamp(_reservedBottom, 0.0f, _screen.y * 0.5f) / s;
    const float top = std::clamp(_reservedTop, 0.0f, _screen.y * 0.5f) / s;
    // The reserved edges shrink only the rect that children lay out in; the canvas size stays that
    // of the whole screen.
    const UiRect full{0.0f, bottom, canvas._size.x, std::max(0.0f, canvas._size.y - bottom - top)};
    GameObject& root = canvas.gameObject();
    // The root always takes this rect: its own anchors, size and scale play no part.
    const UiNode node{&root, &canvas, full, ToPixels(canvas, full), {s, s}, GroupAlpha(root, 1.0f)};
    if (auto* rt = root.GetComponent<RectTransform>()) {
        rt->_rect = node.rect;
        rt->_pixelRect = node.pixelRect;
    }
    _nodes.push_back(node);
    LayoutChildren(root, full, {1.0f, 1.0f}, {0.0f, 0.0f}, canvas, node.alpha);
}

// Children lay out in their parent's unscaled rect; (scale, offset) maps those local units to
// canvas units, so a scaled parent scales its whole subtree about its pivot.
void UiSystem::LayoutChildren(GameObject& parent, const UiRect& parentLocal, Vector2 scale, Vector2 offset,
                              Canvas& canvas, float alpha) {
    for (Transform* child : parent.transform().children()) {
        GameObject& go = child->gameObject();
        // Skipping the child skips its whole subtree, so nothing under an inactive object gets a
        // node.
        if (!go.activeInHierarchy()) continue;
        auto* rt = go.GetComponent<RectTransform>();
        // An object without a RectTransform takes over its parent's rect, so plain grouping
        // objects do not disturb the layout below them.
        UiRect local = rt ? rt->LayoutIn(parentLocal) : parentLocal;
        // Bad numbers become an empty rect here; otherwise they would spread to all descendants.
        if (!Finite(local)) local = {};
        const Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
        const Vector2 pivotAt{local.x + local.width * pivot.x, local.y + local.height * pivot.y};
        const Vector2 k = child->localScale();
        const Vector2 childScale{scale.x * k.x, scale.y * k.y};
        // Keeps the pivot in place while the rest scales around it. With scale 1, offset 0, pivot
        // at 100 and k 2 the new offset is 100 * (1 - 2) = -100: the pivot maps to -100 + 2 * 100
        // = 100, and an edge at 50 moves to 0.
        const Vector2 childOffset{offset.x + scale.x * pivotAt.x * (1.0f - k.x), offset.y + scale.y * pivotAt.y * (1.0f - k.y)};
        // A negative scale swaps the corners. FromCorners puts them in order, so a mirrored object
        // still has a positive size and can be hit.
        UiRect rect = UiRect::FromCorners(
            {childOffset.x + childScale.x * local.x, childOffset.y + childScale.y * local.y},
            {childOffset.x + childScale.x * local.xMax(), childOffset.y + childScale.y * local.yMax()});
        if (!Finite(rect)) rect = {};
        const UiNode node{&go, &canvas, rect, ToPixels(canvas, rect),
                          {canvas._scaleFactor * std::fabs(childScale.x), canvas._scaleFactor * std::fabs(childScale.y)},
                          GroupAlpha(go, alpha)};
        if (rt) {
            rt->_rect = node.rect;
            rt->_pixelRect = node.pixelRect;
        }
        // Added before its children are visited, which makes the list run parents first and so
        // gives the drawing order.
        _nodes.push_back(node);
        // Passes the unscaled local rect, since the scale travels separately; passing the scaled
        // one would apply it twice.
        LayoutChildren(go, local, childScale, childOffset, canvas, node.alpha);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void UiSystem::Draw(RenderBackend& backend) {
    // Comes before Layout because a new output size makes the current layout out of date.
    SetScreenSize(backend.Width(), backend.Height());
    Layout();
    backend.SetClip(std::nullopt);
    UiDrawContext ctx(backend, _text, _sprites);
    // Graphics only draw: the node and draw lists stay valid through the loop.
    for (const DrawItem& item : _drawList) {
        Graphic* graphic = item.graphic;
        // Warns once, and only when an image that has a sprite comes up for drawing.
        if (!_sprites && !_warnedNoSprites) {
            if (const Image* image = item.image; image && image->sprite()) {
                _warnedNoSprites = true;
                Log::Warning("ui: no sprite source is wired; images with sprites are not drawn");
            }
        }
        const UiNode& node = _nodes[static_cast<size_t>(item.node)];
        ctx.alpha = node.alpha;
        graphic->Draw(ctx, node);
    }
    // Drops the last node's group alpha; the ring and the notice belong to no node.
    ctx.alpha = 1.0f;
    _focus.Draw(ctx);
    DrawNotice(ctx);
}

void UiSystem::ShowNotice(std::string text, float seconds) {
    _notice = std::move(text);
    _noticeLeft = seconds;
}

void UiSystem::DrawNotice(UiDrawContext& ctx) {
    if (_notice.empty() || _noticeLeft <= 0.0f) return;
    // 4% of the shorter side but at least 14 pixels: on 1920 by 1080 that is 43.
    const int px = static_cast<int>(std::max(14.0f, std::min(_screen.x, _screen.y) * 0.04f));
    const TextureHandle texture = _text.Get(ctx.backend, _notice, px, true, static_cast<int>(_screen.x * 0.9f),
                                            TextAlignH::Center);
    if (!texture) return;
    const auto w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    const float pad = static_cast<float>(px) * 0.6f;
    // The text's lower edge sits at 86% of the screen height: on 1080 a 50 pixel high text starts
    // at 928.8 - 50, rounded to 879. Rounding keeps it at one texel per pixel.
    const UiRect text{std::round((_screen.x - w) * 0.5f), std::round(_screen.y * 0.86f - h), w, h};
    // The panel is drawn first, without a texture, so that the text lands on top of it.
    ctx.DrawQuad({}, {text.x - pad, text.y - pad * 0.6f, w + 2 * pad, h + 1.2f * pad}, {0, 0, 1, 1},
                 Color{0.11f, 0.17f, 0.33f, 0.88f});
    ctx.DrawQuad(texture, text, {0, 0, 1, 1}, Color::White());
}

// ---------------------------------------------------------------------------------------------
// Pointers

const UiNode* UiSystem::HitNode(Vector2 pixel) const {
    // Drawn last, on top: the list runs canvas by canvas, parents before children, siblings in
    // order; only the laid-out images can be hit.
    for (auto it = _drawList.rbegin(); it != _drawList.rend(); ++it) {
        // The list holds plain pointers, so a layout must have run since graphics last came or
        // went. The flags are read live, so a change to them counts at once.
        const Image* image = it->image;
        if (!image || !image->raycastTarget || !image->isActiveAndEnabled()) continue;
        const UiNode& node = _nodes[static_cast<size_t>(it->node)];
        if (node.object->activeInHierarchy() && node.pixelRect.Contains(pixel)) return &node;
    }
    return nullptr;
}

const UiNode* UiSystem::FindNode(const GameObject& object) const {
    for (const UiNode& node : _nodes)
        if (node.object == &object) return &node;
    return nullptr;
}

GameObject* UiSystem::Raycast(Vector2 pixel) {
    Layout();
    const UiNode* node = HitNode(pixel);
    return node ? node->object : nullptr;
}

// Tests the centre alone, against the last layout: an object whose centre is covered is
// unreachable even if its edges are free. A hit on one of its descendants counts as the object
// itself.
bool UiSystem::Reachable(const GameObject& object) const {
    const UiNode* node = FindNode(object);
    if (!node || !object.activeInHierarchy()) return false;
    const UiNode* hit = HitNode(node->pixelRect.center());
    return hit && IsOrUnder(hit->object, object);
}

// The result points into _presses and is void as soon as a press is added or removed.
UiSystem::Press* UiSystem::FindPress(int pointerId) {
    for (Press& p : _presses)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

bool UiSystem::IsPressed(int pointerId) const {
    return std::any_of(_presses.begin(), _presses.end(), [&](const Press& p) { return p.pointerId == pointerId; });
}

void UiSystem::PointerDown(int pointerId, Vector2 pixel) {
    // A pointer that goes down while input is blocked is not noted as held either, so unblocking
    // does not press anything with it.
    if (_inputBlocked) return;
    // A second down without an up means the up was lost: end the old press first.
    if (FindPress(pointerId)) CancelPointer(pointerId, true);
    std::erase_if(_held, [&](const Held& h) { return h.pointerId == pointerId; });
    // Noted even when nothing is hit, so CarryHeldPresses can give the pointer to a control that
    // appears under it later.
    _held.push_back({pointerId, pixel});
    _focus.PointerUsed();
    Layout();
    const UiNode* hit = HitNode(pixel);
    if (!hit) return;
    BeginPress(pointerId, *hit->object, *hit->canvas, pixel, false);
}

// Presses the object at its centre without a hit test, so callers check Reachable first where
// covering matters. True means the object was laid out, not that a handler took the press.
bool UiSystem::PressObject(GameObject& target, int pointerId) {
    if (_inputBlocked || !target.activeInHierarchy()) return false;
    if (FindPress(pointerId)) CancelPointer(pointerId, true);
    Layout();
    const UiNode* node = FindNode(target);
    if (!node) return false;
    BeginPress(pointerId, target, *node->canvas, node->pixelRect.center(), true);
    return true;
}

void UiSystem::BeginPress(int pointerId, GameObject& hit, Canvas& canvas, Vector2 pixel, bool fromBinding) {
    const GameObject* root = &canvas.gameObject();
    // The two searches may end on different objects, for example a down handler on the hit object
    // and a click handler on its parent; the press remembers both.
    GameObject* down = FindHandlerObject<IPointerDownHandler>(&hit, root);
    GameObject* click = FindHandlerObject<IPointerClickHandler>(&hit, root);
    // Nothing handles it: the target still swallows the pointer, so it never reaches what is below.
    GameObject* pressed = down ? down : click;
    if (!pressed) return;
    // Recorded before the handler runs, so a handler that blocks input finds this press and ends
    // it.
    _presses.push_back({pointerId, pressed, click, &canvas, pixel, fromBinding});
    if (!down) return;
    const PointerEventData data{pointerId, pixel, ToCanvasUnits(&canvas, pixel), &hit};
    Send<IPointerDownHandler>(*down, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiSystem::PointerUp(int pointerId, Vector2 pixel) {
    std::erase_if(_held, [&](const Held& h) { return h.pointerId == pointerId; });
    Press* found = FindPress(pointerId);
    if (!found) return;
    // Taken out of the list before any handler runs, because handlers may begin or end presses and
    // move the list's storage.
    Press press = std::move(*found);
    _presses.erase(_presses.begin() + (found - _presses.data()));
    // A bound key has no position of its own, so the centre stored when it went down is used.
    const Vector2 at = press.fromBinding ? press.position : pixel;
    EndPress(std::move(press), at, true);
}

// Ends a press without a click, at its last known position; with sendUp false no handler hears of
// it. The pointer stays in the held list and may be carried into a new press.
void UiSystem::CancelPointer(int pointerId, bool sendUp) {
    Press* found = FindPress(pointerId);
    if (!found) return;
    Press press = std::move(*found);
    _presses.erase(_presses.begin() + (found - _presses.data()));
    const Vector2 at = press.position;
    if (sendUp) EndPress(std::move(press), at, false);
}

void UiSystem::EndPress(Press press, Vector2 pixel, bool allowClick) {
    GameObject* pressed = press.pressed.Get();
    GameObject* click = press.click.Get();
    GameObject* over = nullptr;
    // Whether it was released over its object is decided before the up handlers move anything.
    bool clicked = false;
    if (press.fromBinding) {
        over = pressed;
        // A bound key clicks without a hit test, so it does not matter whether something covers
        // the target by now.
        clicked = allowClick && click && click->activeInHierarchy();
    } else {
        Layout();
        if (const UiNode* hit = HitNode(pixel)) {
            over = hit->object;
            // The handler found from the release point must be the one found at the press: sliding
            // from a button onto its own label still clicks, sliding onto another button does not.
            clicked = allowClick && click && click->activeInHierarchy() &&
                      FindHandlerObject<IPointerClickHandler>(hit->object, &hit->canvas->gameObject()) == click;
        }
    }
    const PointerEventData data{press.pointerId, pixel, ToCanvasUnits(press.canvas.Get(), pixel), over};
    if (pressed && pressed->activeInHierarchy())
        Send<IPointerUpHandler>(*pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Looked up again because an up handler may have destroyed the object.
    click = press.click.Get();
    if (clicked && click && click->activeInHierarchy())
        Send<IPointerClickHandler>(*click, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void UiSystem::SetInputBlocked(bool blocked) {
    if (blocked == _inputBlocked) return;
    // Set before the cancels, so up handlers that run from them cannot start new presses.
    _inputBlocked = blocked;
    if (!blocked) return;
    // The ids are copied first, since CancelPointer removes entries from _presses.
    std::vector<int> held;
    for (const Press& p : _presses) held.push_back(p.pointerId);
    for (int id : held) CancelPointer(id, true);
}

// Presses whose object was destroyed or deactivated are dropped without an up event. Their
// pointers stay held and are free for another control.
void UiSystem::Prune() {
    _presses.erase(std::remove_if(_presses.begin(), _presses.end(),
                                  [](const Press& p) {
                                      const GameObject* go = p.pressed.Get();
                                      return !go || !go->activeInHierarchy();
                                  }),
                   _presses.end());
}

void UiSystem::BeginFrame(float unscaledDeltaTime) {
    // The output size, also on frames that are not drawn (headless): pointers and the layout use it.
    if (_renderer && _renderer->backend().Width() > 0 && _renderer->backend().Height() > 0)
        SetScreenSize(_renderer->backend().Width(), _renderer->backend().Height());
    if (_noticeLeft > 0.0f) _noticeLeft -= unscaledDeltaTime;
    CarryHeldPresses();
}

void UiSystem::AfterUpdate(float /*deltaTime*/) {
    // Pruning first frees the pointers whose control went away in this update, so they can be
    // carried over in the same frame.
    Prune();
    CarryHeldPresses();
}

void UiSystem::EndOfFrame() {
    const Scene* scene = Runtime::HasCurrent() ? &Runtime::Current().activeScene() : nullptr;
    if (scene == _scene) return;
    // The old scene is gone only once the new one exists, so a new scene never has the old address.
    _scene = scene;
    // A finger or key held across the change must be pressed anew before it acts on the new scene.
    ForgetHeld();
    _focus.Reset();
}

void UiSystem::ForgetHeld() {
    _held.clear();
    _heldKeys.clear();
}

namespace {
// The object that would take a down on `hit`, when it takes held pointers.
GameObject* HeldTarget(GameObject* hit, const GameObject* root) {
    // Only the nearest down handler is considered: if it does not accept held pointers, the search
    // does not go on to its parents. A control without that interface is therefore not pressed by
    // a finger already resting there.
    GameObject* down = FindHandlerObject<IPointerDownHandler>(hit, root);
    return down && HasHandler<IHeldPointerTarget>(*down) ? down : nullptr;
}
}  // namespace

void UiSystem::CarryHeldPresses() {
    if (_inputBlocked) return;
    // Removing dead bindings first is what allows the checks below to use k.binding without
    // testing it.
    std::erase_if(_heldKeys, [](const HeldKey& k) { return !k.binding.Get() || !k.binding->isActiveAndEnabled(); });
    const bool fingers = std::any_of(_held.begin(), _held.end(), [&](const Held& h) { return !FindPress(h.pointerId); });
    const bool keys = std::any_of(_heldKeys.begin(), _heldKeys.end(),
                                  [&](const HeldKey& k) { return k.carry && !IsPressed(k.binding->pointerId()); });
    // With nothing waiting to be carried, the layout is not touched.
    if (!fingers && !keys) return;
    Layout();
    // Handlers may change the UI: walk copies and look again before each.
    for (const Held h : std::vector<Held>(_held)) {
        // Checked again here, since a handler called for an earlier pointer may have started a
        // press for this one.
        if (FindPress(h.pointerId)) continue;
        const UiNode* hit = HitNode(h.position);
        if (!hit || !HeldTarget(hit->object, &hit->canvas->gameObject())) continue;
        BeginPress(h.pointerId, *hit->object, *hit->canvas, h.position, false);
        // The handler may have changed the UI, and the next hit test needs current nodes.
        Layout();
    }
    for (const HeldKey& k : std::vector<HeldKey>(_heldKeys)) {
        KeyBinding* binding = k.binding.Get();
        if (!binding || !k.carry || IsPressed(binding->pointerId())) continue;
        GameObject* target = binding->target.Get();
        const UiNode* node = target ? FindNode(*target) : nullptr;
        // The same rule as for a fresh key press: the target must be reachable at its centre, and
        // it must also accept held pointers.
        if (!node || !Reachable(*target) || !HeldTarget(target, &node->canvas->gameObject())) continue;
        PressObject(*target, binding->pointerId());
        Layout();
    }
}

// ---------------------------------------------------------------------------------------------
// Events

void UiSystem::HandleEvent(const InputEvent& event) {
    // Clears out presses on vanished objects before the event can act on them.
    Prune();
    switch (event.kind) {
    case InputEventKind::PointerDown:
        PointerDown(event.id, event.position);
        return;
    case InputEventKind::PointerUp:
        PointerUp(event.id, event.position);
        return;
    case InputEventKind::PointerMove:
        // Moves send nothing to handlers; they only update where a cancel would end the press. A
        // press from a binding keeps its centre.
        if (Press* p = FindPress(event.id); p && !p->fromBinding) p->position = event.position;
        for (Held& h : _held)
            if (h.pointerId == event.id) h.position = event.position;
        return;
    default:
        HandleKey(event);
        return;
    }
}

// Bindings first, then the focus. A binding acts only on a target a pointer could reach at its
// centre, so keys never work a screen under a dialog.
void UiSystem::HandleKey(const InputEvent& event) {
    if (_inputBlocked) return;
    // Any other event kind that a binding matches is treated as a release.
    const bool down = event.kind == InputEventKind::KeyDown || event.kind == InputEventKind::ButtonDown;
    Layout();
    bool used = false;
    std::vector<Ref<KeyBinding>> heldNow;
    // Handlers may enable or disable bindings: walk a copy.
    const std::vector<Ref<KeyBinding>> bindings(KeyBinding::Enabled().begin(), KeyBinding::Enabled().end());
    for (const Ref<KeyBinding>& ref : bindings) {
        KeyBinding* binding = ref.Get();
        if (!binding || !binding->isActiveAndEnabled() || !binding->Matches(event)) continue;
        GameObject* target = binding->target.Get();
        if (binding->action == KeyBindingAction::Hold) {
            // Removed on down as well as on up, so repeated downs leave a single entry.
            std::erase_if(_heldKeys, [&](const HeldKey& k) { return k.binding.Get() == binding; });
            if (down) {
                // Noted even if the target cannot be reached now; CarryHeldPresses starts the
                // press once it can.
                _heldKeys.push_back({binding, true});
                heldNow.emplace_back(binding);
                if (target && Reachable(*target) && PressObject(*target, binding->pointerId())) used = true;
            } else if (IsPressed(binding->pointerId())) {
                // A release does not ask for reachability: a press that has begun must end even
                // when something now covers its target.
                PointerUp(binding->pointerId(), {});
            }
        } else if (down && target && Reachable(*target)) {
            // A button that is not interactable leaves the key unused, so the focus may still take
            // it.
            if (auto* button = target->GetComponent<Button>(); button && button->interactable()) {
                button->Click();
                used = true;
            }
        }
        // The click may have opened or closed something, and the next binding's Reachable test
        // must see that.
        if (used) Layout();
    }
    if (!down || used) return;
    if (_focus.HandleKeyDown(event)) {
        // The key worked a button: it does not also count as a hold for what comes up next.
        for (HeldKey& k : _heldKeys)
            if (std::any_of(heldNow.begin(), heldNow.end(), [&](const Ref<KeyBinding>& r) { return r.Get() == k.binding.Get(); }))
                k.carry = false;
    }
}

}  // namespace engine
