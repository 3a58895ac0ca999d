/*
 * Converts a laid-out UI rect into world space through the main camera and fits the object into
 * it. In LateUpdate the first cell to run refreshes the shared UI layout for the frame, then each
 * cell places itself by reading its rect, so layout must come before Place. Line widths are
 * remembered on the first successful placement and rescaled from those values afterwards.
 */
#include "game/showcase/ShowcaseWorldCell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/showcase/ShowcaseGrid.h"

namespace game {

void ShowcaseWorldCell::RefreshUiLayout() {
    auto* ui = engine::UiSystem::Current();
    if (!ui) return;
    // Shared by all cells, which is what limits the layout to one per frame. The UI system is
    // remembered as well as the frame, so a replaced system is laid out even within the same
    // frame.
    static const engine::UiSystem* laidOutBy = nullptr;
    static std::int64_t laidOutFrame = -1;
    if (ui == laidOutBy && engine::Time::frameCount() == laidOutFrame) return;
    laidOutBy = ui;
    laidOutFrame = engine::Time::frameCount();
    // The UI lays itself out again when it draws; doing it here, after the grids have arranged
    // their cells, lets world samples follow a resize or a new arrangement in the same frame.
    ShowcaseGrid::LayOutUi();
}

void ShowcaseWorldCell::LateUpdate() {
    RefreshUiLayout();
    Place();
}

engine::Vector2 ShowcaseWorldCell::ContentSize() const {
    // Both sides must be positive for the set size to count; otherwise the sprite's size is used,
    // and without a sprite a unit square.
    if (_size.x > 0.0f && _size.y > 0.0f) return _size;
    if (const auto* sprite = GetComponent<engine::SpriteRenderer>()) return sprite->LocalSize();
    return {1.0f, 1.0f};
}

bool ShowcaseWorldCell::Place() {
    const engine::RectTransform* cell = _cell.Get();
    const engine::Camera* camera = engine::Camera::main();
    if (!cell || !camera) return false;
    const engine::UiRect& px = cell->pixelRect();
    // A rect with no area has not been laid out or has collapsed; leaving here keeps the object's
    // last placement.
    if (!(px.width > 0.0f && px.height > 0.0f)) return false;
    const engine::Vector3 a = camera->ScreenToWorldPoint({px.x, px.y, 0.0f});
    const engine::Vector3 b = camera->ScreenToWorldPoint({px.xMax(), px.yMax(), 0.0f});
    // The absolute value keeps the extent positive whichever way the two corners map into the
    // world.
    const float width = std::fabs(b.x - a.x);
    const float height = std::fabs(b.y - a.y);
    const engine::Vector2 content = ContentSize();
    if (!(content.x > 0.0f && content.y > 0.0f)) return false;

    engine::Vector2 scale;
    if (_stretch) {
        scale = {width / content.x, height / content.y};
    } else {
        // The tighter axis decides, so nothing sticks out. Content of 8 by 3 in a 4 by 3 area with
        // a limit of 1 gives min(0.5, 1, 1), a scale of 0.5.
        const float s = std::min({width / content.x, height / content.y, _maxScale});
        scale = {s, s};
    }
    // Depth is carried over, so placing the object does not change its distance from the camera
    // plane.
    const float z = transform().position().z;
    transform().SetPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, z});
    transform().SetLocalScale(scale);

    if (!_linesFound) {
        // Widths are collected once, before this method has changed any of them. Lines added to
        // the object later are not picked up.
        _linesFound = true;
        std::vector<engine::LineRenderer*> lines;
        GetComponentsInChildren(lines, true);
        for (engine::LineRenderer* line : lines) _lineWidths.emplace_back(line, line->width());
    }
    // Multiplies the remembered width, not the current one; otherwise the scaling would compound
    // every frame. A stretched object uses its smaller axis.
    for (auto& [line, baseWidth] : _lineWidths)
        if (auto* l = line.Get()) l->SetWidth(baseWidth * std::min(scale.x, scale.y));
    return true;
}

ENGINE_REGISTER(ShowcaseWorldCell) {
    t.Field("_cell", &ShowcaseWorldCell::_cell)
        .Field("_stretch", &ShowcaseWorldCell::_stretch)
        .Field("_size", &ShowcaseWorldCell::_size)
        .Field("_maxScale", &ShowcaseWorldCell::_maxScale);
}

}  // namespace game
