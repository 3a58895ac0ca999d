/*
 * Arranges child rects into equal cells whose column count suits the grid's current size. Update
 * first makes sure that its own rect is valid for the output, then counts the cells, has
 * ColumnsFor score each possible column count, and passes the winner to Arrange. Arrange works
 * purely in anchors, so cells follow the parent's size without pixel arithmetic. The static
 * helpers for output size and layout also serve other showcase components.
 */
#include "game/showcase/ShowcaseGrid.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace game {

// Falls through renderer, UI screen and a fixed 1920 by 1080, so callers get a size even when
// neither system exists.
engine::Vector2 ShowcaseGrid::OutputSize() {
    if (const auto* renderer = engine::Renderer2D::Current())
        return {static_cast<float>(renderer->backend().Width()), static_cast<float>(renderer->backend().Height())};
    if (const auto* ui = engine::UiSystem::Current()) return ui->screenSize();
    return {1920.0f, 1080.0f};
}

void ShowcaseGrid::LayOutUi() {
    auto* ui = engine::UiSystem::Current();
    if (!ui) return;
    const engine::Vector2 output = OutputSize();
    // The screen size must be set before the layout, which would otherwise use the old one.
    ui->SetScreenSize(static_cast<int>(output.x), static_cast<int>(output.y));
    ui->Layout();
}

int ShowcaseGrid::CellCount() const {
    int count = 0;
    // Arrange skips children by the same two tests. Keep them alike, or the number of cells placed
    // will not match the rows and columns worked out from this count.
    for (engine::Transform* child : transform().children())
        if (child->gameObject().activeSelf() && child->gameObject().GetComponent<engine::RectTransform>()) ++count;
    return count;
}

int ShowcaseGrid::ColumnsFor(int count, engine::Vector2 gridSize) const {
    // Written as negated "greater than" tests so that NaN sizes land here too, before any division
    // or logarithm.
    if (count <= 1 || !(gridSize.x > 0.0f && gridSize.y > 0.0f) || !(_cellAspect > 0.0f)) return 1;
    int best = 1;
    float bestError = std::numeric_limits<float>::infinity();
    bool bestFits = false;
    for (int columns = 1; columns <= count; ++columns) {
        // Integer division rounded up: five cells in three columns need two rows.
        const int rows = (count + columns - 1) / columns;
        const engine::Vector2 cell{gridSize.x / static_cast<float>(columns), gridSize.y / static_cast<float>(rows)};
        // Empty cells after the last child count against a shape, so four buttons go 2 × 2
        // rather than three and one.
        const float empty = static_cast<float>(rows * columns - count) / static_cast<float>(rows * columns);
        // The logarithm makes too wide and too narrow cost the same: twice or half the wanted
        // aspect both score about 0.69. For four cells in 1600 by 1000 with aspect 1.6, two
        // columns give 800 by 500 cells and score 0; three give 533 by 500 with two of six places
        // empty and score about 0.57.
        const float error = std::fabs(std::log((cell.x / cell.y) / _cellAspect)) + 0.5f * empty;
        const bool fits = cell.x >= _minCellSize.x && cell.y >= _minCellSize.y;
        if (bestFits && !fits) continue;
        // The first count that fits replaces one that does not, even with a worse score. Among
        // equals a lower score wins, and a tie keeps the fewer columns.
        if ((fits && !bestFits) || error < bestError) {
            bestFits = fits;
            bestError = error;
            best = columns;
        }
    }
    return best;
}

void ShowcaseGrid::Update() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    // Our own rect depends only on our parents, so last frame's layout holds unless the output
    // changed (or nothing has been laid out yet).
    const engine::Vector2 output = OutputSize();
    // The layout must come before the rect's size is read below, or the columns would be chosen
    // for the previous output.
    if (rect->rect().width <= 0.0f || output.x != _laidOutFor.x || output.y != _laidOutFor.y) {
        LayOutUi();
        _laidOutFor = output;
    }
    const int count = CellCount();
    if (count > 0) Arrange(ColumnsFor(count, rect->rect().size()));
}

void ShowcaseGrid::Arrange(int columns) {
    const int count = CellCount();
    if (count == 0 || columns < 1) return;
    const int rows = (count + columns - 1) / columns;
    const float w = 1.0f / static_cast<float>(columns);
    const float h = 1.0f / static_cast<float>(rows);
    int index = 0;
    for (engine::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        auto* cell = child->gameObject().GetComponent<engine::RectTransform>();
        if (!cell) continue;
        const float column = static_cast<float>(index % columns);
        const float row = static_cast<float>(index / columns);
        // Rows count down from the top while anchors grow upwards, hence the subtraction from 1.
        // With three columns and two rows, index 4 is column 1, row 1: x from 1/3 to 2/3, y from 0
        // to 0.5.
        cell->SetAnchors({column * w, 1.0f - (row + 1.0f) * h}, {(column + 1.0f) * w, 1.0f - row * h});
        cell->SetPivot({0.5f, 0.5f});
        cell->SetAnchoredPosition({0.0f, 0.0f});
        // A negative size delta shrinks the cell inside its anchors; with the centred pivot, a
        // spacing of 16 takes 8 from each side.
        cell->SetSizeDelta({-_spacing.x, -_spacing.y});
        ++index;
    }
}

ENGINE_REGISTER(ShowcaseGrid) {
    t.Field("_cellAspect", &ShowcaseGrid::_cellAspect)
        .Field("_minCellSize", &ShowcaseGrid::_minCellSize)
        .Field("_spacing", &ShowcaseGrid::_spacing);
}

}  // namespace game
