#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/TestRuntime.h"

namespace {

struct GridCase {
    const char* name;
    engine::Vector2 gridSize;  // canvas units (the screen is the 1920 × 1080 reference)
    int cells;
    float cellAspect;
    engine::Vector2 minCellSize;
    int columns;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

// A canvas holding one fixed-size grid of `cells` children, the last one inactive (never counted).
engine::Json GridScene(const GridCase& c) {
    engine::Json children = engine::Json::array();
    for (int i = 0; i <= c.cells; ++i)
        children.push_back({{"name", "Cell" + std::to_string(i)}, {"active", i < c.cells},
                            {"components", {{{"type", "RectTransform"}}}}});
    return {{"objects",
             {{{"name", "Canvas"},
               {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
               {"children",
                {{{"name", "Grid"},
                  {"components",
                   {{{"type", "RectTransform"}, {"sizeDelta", {c.gridSize.x, c.gridSize.y}}},
                    {{"type", "ShowcaseGrid"},
                     {"_cellAspect", c.cellAspect},
                     {"_minCellSize", {c.minCellSize.x, c.minCellSize.y}},
                     {"_spacing", {10, 6}}}}},
                  {"children", children}}}}}}}};
}

class ShowcaseGridTest : public ::testing::TestWithParam<GridCase> {
protected:
    void SetUp() override {
        rt->AddSystem(&ui);
        ui.SetScreenSize(1920, 1080);
    }
    void TearDown() override { rt->RemoveSystem(&ui); }
    test::TestRuntime rt;
    engine::UiSystem ui;
};

TEST_P(ShowcaseGridTest, PicksTheColumnsAndAnchorsEachCellToItsPlace) {
    const GridCase& c = GetParam();
    ASSERT_TRUE(rt->LoadSceneFromJson(GridScene(c), "Grid"));
    rt.Frames(1);
    ui.Layout();

    const int rows = (c.cells + c.columns - 1) / c.columns;
    const engine::Vector2 cell{c.gridSize.x / static_cast<float>(c.columns), c.gridSize.y / static_cast<float>(rows)};
    const engine::UiRect grid = rt->activeScene().Find("Canvas/Grid")->GetComponent<engine::RectTransform>()->rect();
    for (int i = 0; i < c.cells; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        const auto* rect = rt->activeScene().Find("Canvas/Grid/Cell" + std::to_string(i))->GetComponent<engine::RectTransform>();
        const engine::UiRect r = rect->rect();
        // Row by row from the top left, with the spacing taken off each cell.
        EXPECT_NEAR(r.x, grid.x + static_cast<float>(i % c.columns) * cell.x + 5.0f, 0.01f);
        EXPECT_NEAR(r.yMax(), grid.yMax() - static_cast<float>(i / c.columns) * cell.y - 3.0f, 0.01f);
        EXPECT_NEAR(r.width, cell.x - 10.0f, 0.01f);
        EXPECT_NEAR(r.height, cell.y - 6.0f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShowcaseGridTest,
    ::testing::Values(
        GridCase{"Landscape", {1904, 914}, 12, 1.6f, {0, 0}, 4},
        GridCase{"Portrait", {1064, 1754}, 12, 1.6f, {0, 0}, 2},
        GridCase{"FourThree", {1647, 1081}, 12, 1.6f, {0, 0}, 3},
        // Three columns would give the closer shape but leave two cells empty.
        GridCase{"NoRaggedRow", {1024, 238}, 4, 3.5f, {0, 0}, 2},
        // Five columns fit the shape best but make the cells too short.
        GridCase{"MinimumHeight", {2336, 716}, 12, 1.6f, {0, 260}, 6},
        // When no count fits, the shape decides.
        GridCase{"NothingFits", {300, 100}, 3, 1.6f, {400, 400}, 3},
        GridCase{"OneCell", {800, 200}, 1, 1.0f, {0, 0}, 1}),
    [](const ::testing::TestParamInfo<GridCase>& shown) { return std::string(shown.param.name); });

}  // namespace
