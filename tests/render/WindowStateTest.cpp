/*
 * Round-trips a window's position, size and fullscreen flag through a JSON file in a temporary
 * folder, and tells a missing file, which leaves the error empty, from an unusable one, which the
 * error names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/WindowState.h"
#include "render/RenderTestSupport.h"

namespace {

using engine::WindowState;

TEST(WindowStateTest, ComesBackAsItWasSaved) {
    test::TempFolder folder;
    const auto file = folder.path / "window.json";
    std::string error;
    EXPECT_FALSE(WindowState::Load(file, error)) << "a first start has nothing to load";
    EXPECT_TRUE(error.empty());
    // All four numbers differ, so swapped fields would show; a negative x and a height above the
    // width must load too.
    const WindowState saved{-40, 1200, 900, 1600, true};
    ASSERT_TRUE(saved.Save(file, error)) << error;
    const auto loaded = WindowState::Load(file, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->x, -40);
    EXPECT_EQ(loaded->y, 1200);
    EXPECT_EQ(loaded->width, 900);
    EXPECT_EQ(loaded->height, 1600);
    EXPECT_TRUE(loaded->fullscreen);
}

TEST(WindowStateTest, ABadFileIsNamedAndNotUsed) {
    test::TempFolder folder;
    const auto file = folder.path / "window.json";
    // In order: not JSON, not an object, a width of 10, no fullscreen, x as text.
    for (const char* text : {"not json", "[1, 2]", R"({"x": 0, "y": 0, "width": 10, "height": 720, "fullscreen": false})",
                             R"({"x": 0, "y": 0, "width": 1280, "height": 720})",
                             R"({"x": "left", "y": 0, "width": 1280, "height": 720, "fullscreen": false})"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes as the statement ends, so the text is on disk before Load
        // reads it; each opening truncates the previous case.
        std::ofstream(file) << text;
        std::string error;
        EXPECT_FALSE(WindowState::Load(file, error));
        EXPECT_NE(error.find("window.json"), std::string::npos) << error;
    }
    std::string error;
    // Save does not create the parent folder.
    EXPECT_FALSE(WindowState{}.Save(folder.path / "no-such-folder" / "window.json", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
