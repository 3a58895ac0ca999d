#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

// Lays the active children of a UI object out as a grid of equal cells, row by row from the top
// left. The number of columns is chosen each frame so that the cells come closest to the shape
// asked for: one layout gives four columns on a 16:9 screen, three on 4:3 and two in portrait.
// Column counts that would make the cells smaller than their content needs are passed over
// while any other count fits.
class ShowcaseGrid : public engine::Behaviour {
    ENGINE_TYPE(ShowcaseGrid, engine::Behaviour)
public:
    // The output's size in pixels: the renderer's, else the UI's screen.
    static engine::Vector2 OutputSize();
    // Lays the UI out now for the current output (the UI does it again before it draws).
    static void LayOutUi();

    // The columns for `count` cells in a grid of this size (canvas units).
    int ColumnsFor(int count, engine::Vector2 gridSize) const;
    // Anchors every active child with a RectTransform to its cell.
    void Arrange(int columns);

private:
    void Update() override;
    int CellCount() const;

    float _cellAspect = 1.6f;                  // width / height wanted for a cell
    engine::Vector2 _minCellSize{0.0f, 0.0f};  // canvas units, spacing included
    engine::Vector2 _spacing{16.0f, 16.0f};    // canvas units between cells

    engine::Vector2 _laidOutFor;  // the output size our rect was last laid out for
};

}  // namespace game
