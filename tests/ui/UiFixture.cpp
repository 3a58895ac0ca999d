/*
 * Builds UI scenes in code, feeds them pointer and key input, and keeps what comes out for checks.
 * Injected input is dispatched at once; probes on the objects append what they receive to one
 * process-wide journal, and the fake backend stores draws instead of rendering them. The journal
 * outlives a test, so the fixture's constructor clears it.
 */
#include "UiFixture.h"

#include <algorithm>

namespace test {

std::vector<std::string>& PointerProbe::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

std::vector<std::string> PointerProbe::TakeJournal() {
    std::vector<std::string> out;
    // The swap leaves the journal empty, so a test can check each step apart from the ones before
    // it.
    out.swap(Journal());
    return out;
}

void PointerProbe::Note(const char* what, const engine::PointerEventData& e) {
    lastEvent = e;
    // Finger 0 pressing an object named "Play" gives "Play:Down(0)".
    Journal().push_back(gameObject().name() + ":" + what + "(" + std::to_string(e.pointerId) + ")");
}

void ClickOnlyProbe::OnPointerClick(const engine::PointerEventData& e) {
    PointerProbe::Journal().push_back(gameObject().name() + ":Click(" + std::to_string(e.pointerId) + ")");
}

ENGINE_REGISTER(PointerProbe) {
    t.Field("bumps", &PointerProbe::bumps).Method("Bump", &PointerProbe::Bump);
}
ENGINE_REGISTER(ClickOnlyProbe) {}

engine::TextureHandle FakeBackend::CreateTexture(const std::uint8_t*, int w, int h) {
    ++texturesMade;
    engine::TextureHandle t{nextId++, w, h};
    alive.insert(t.id);
    return t;
}

void FakeBackend::DrawGeometry(engine::TextureHandle texture, const engine::Vertex2D* vertices, int vertexCount,
                               const int* indices, int indexCount) {
    ++drawCalls;
    Draw d{texture, {}};
    // Indexed corners are expanded: a quad of 4 vertices with indices 0 1 2 0 2 3 is stored as 6
    // vertices, which count as 2 triangles below.
    if (indices && indexCount > 0)
        for (int i = 0; i < indexCount; ++i) d.vertices.push_back(vertices[indices[i]]);
    else
        d.vertices.assign(vertices, vertices + vertexCount);
    trianglesDrawn += static_cast<int>(d.vertices.size() / 3);
    draws.push_back(std::move(d));
}

namespace {
template <class Get>
engine::UiRect BoundsOf(const FakeBackend::Draw& draw, Get get) {
    // The box starts inside out so that the first vertex sets all four sides. A draw with no
    // vertices keeps these start values.
    engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const engine::Vertex2D& v : draw.vertices) {
        const engine::Vector2 p = get(v);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return engine::UiRect::FromCorners(lo, hi);
}
}  // namespace

engine::UiRect FakeBackend::Bounds(const Draw& draw) {
    return BoundsOf(draw, [](const engine::Vertex2D& v) { return v.position; });
}
engine::UiRect FakeBackend::UvBounds(const Draw& draw) {
    return BoundsOf(draw, [](const engine::Vertex2D& v) { return v.uv; });
}

UiTest::UiTest() {
    PointerProbe::Journal().clear();
    rt->AddSystem(&ui);
    ui.SetScreenSize(1920, 1080);
    input.SetOutputSize(1920, 1080);
}

// ui is declared after rt and so is destroyed before it; the runtime must let go of it first.
UiTest::~UiTest() { rt->RemoveSystem(&ui); }

engine::GameObject* UiTest::MakeCanvas(const std::string& name, int sortingOrder, float match) {
    engine::GameObject* go = rt.Make(name);
    go->AddComponent<engine::RectTransform>();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    canvas->SetMatchWidthOrHeight(match);
    return go;
}

engine::GameObject* UiTest::MakeRect(const std::string& name, engine::GameObject* parent, engine::UiRect rect,
                                     bool withImage) {
    engine::GameObject* go = rt.Make(name, parent);
    auto* rt2 = go->AddComponent<engine::RectTransform>();
    // With anchors and pivot at the lower left, the position is the lower-left corner and the size
    // delta is the full size: x 100, y 50, width 200, height 80 covers x 100 to 300 and y 50 to
    // 130.
    rt2->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt2->SetPivot({0.0f, 0.0f});
    rt2->SetAnchoredPosition({rect.x, rect.y});
    rt2->SetSizeDelta({rect.width, rect.height});
    if (withImage) go->AddComponent<engine::Image>();
    return go;
}

void UiTest::Down(int id, engine::Vector2 pixel) {
    input.InjectPointerDown(id, pixel);
    input.DispatchQueued();
}
void UiTest::Up(int id, engine::Vector2 pixel) {
    input.InjectPointerUp(id, pixel);
    input.DispatchQueued();
}
void UiTest::Move(int id, engine::Vector2 pixel) {
    input.InjectPointerMove(id, pixel);
    input.DispatchQueued();
}
void UiTest::Key(const char* name, bool down) {
    input.InjectKey(name, down);
    input.DispatchQueued();
}

}  // namespace test
