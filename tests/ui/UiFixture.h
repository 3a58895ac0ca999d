#pragma once

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/TestRuntime.h"

namespace test {

// The component, or the test fails (the exception ends it with the message).
template <class T>
T& Get(const engine::GameObject* go) {
    T* c = go ? go->GetComponent<T>() : nullptr;
    if (!c) throw std::runtime_error("missing component");
    return *c;
}

// Writes "name:Down(id)", "name:Up(id)", "name:Click(id)" into one shared journal.
class PointerProbe : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler {
    ENGINE_TYPE(PointerProbe, engine::Behaviour)
public:
    static std::vector<std::string>& Journal();
    static std::vector<std::string> TakeJournal();

    void OnPointerDown(const engine::PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(const engine::PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(const engine::PointerEventData& e) override { Note("Click", e); }

    void Bump() { ++bumps; }
    int bumps = 0;
    engine::PointerEventData lastEvent;

private:
    void Note(const char* what, const engine::PointerEventData& e);
};

// Takes clicks only, so that downs and ups bubble past it.
class ClickOnlyProbe : public engine::Behaviour, public engine::IPointerClickHandler {
    ENGINE_TYPE(ClickOnlyProbe, engine::Behaviour)
public:
    void OnPointerClick(const engine::PointerEventData& e) override;
};

// Keeps every vertex drawn and every texture made, so tests can look at what the UI drew.
class FakeBackend final : public engine::RenderBackend {
public:
    struct Draw {
        engine::TextureHandle texture;
        std::vector<engine::Vertex2D> vertices;  // the indices already applied
    };

    FakeBackend(int w = 1920, int h = 1080) : width(w), height(h) {}

    int Width() const override { return width; }
    int Height() const override { return height; }
    engine::TextureHandle CreateTexture(const std::uint8_t* rgba, int w, int h) override;
    void DestroyTexture(engine::TextureHandle texture) override { alive.erase(texture.id); }
    void Clear(engine::Color) override { draws.clear(); }
    void DrawGeometry(engine::TextureHandle texture, const engine::Vertex2D* vertices, int vertexCount,
                      const int* indices, int indexCount) override;
    void SetClip(std::optional<engine::PixelRect>) override {}
    void Present() override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }

    // The bounding box of a draw's vertices (pixels) and of its uvs.
    static engine::UiRect Bounds(const Draw& draw);
    static engine::UiRect UvBounds(const Draw& draw);

    int width;
    int height;
    std::vector<Draw> draws;
    std::set<std::uint32_t> alive;
    int texturesMade = 0;
    std::uint32_t nextId = 1;
};

// A runtime, an Input and a UiSystem on a 1920 × 1080 screen, with helpers to build UIs in code.
class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    // A canvas root at the reference resolution 1920 × 1080.
    engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, float match = 0.5f);
    // An object with a RectTransform placed by its corners in canvas units (anchored at the lower
    // left of the parent) and, unless told otherwise, a raycast-target Image.
    engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, engine::UiRect rect,
                                 bool withImage = true);
    template <class T>
    T* AddProbe(engine::GameObject* go) {
        return go->AddComponent<T>();
    }

    // Canvas units (y up) to pixels (y down) while the screen is 1920 × 1080 at scale 1.
    static engine::Vector2 Px(float x, float y) { return {x, 1080.0f - y}; }

    // One frame's worth of input: queue, then dispatch as the frame start does.
    void Down(int id, engine::Vector2 pixel);
    void Up(int id, engine::Vector2 pixel);
    void Move(int id, engine::Vector2 pixel);
    void Key(const char* name, bool down);

    TestRuntime rt;
    engine::Input input;
    engine::UiSystem ui{&input};
};

}  // namespace test
