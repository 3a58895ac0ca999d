/*
 * Checks the mapping between world units and output pixels, and the choice of the main camera. A
 * null backend supplies only an output size, so expected positions can be worked out by hand.
 * Cameras find that size through the running renderer and fall back to a default without one,
 * which is why the tests create a renderer even though they draw nothing with it.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer2D.h"
#include "render/RenderTestSupport.h"

namespace {

using engine::Camera;
using engine::Vector2;
using engine::Vector3;

// Scale is output height / (2 * orthographicSize), and screen y runs against world y. For "16:9
// camera moved", the point (11, 3) seen from (10, -2) is (1, 5) units away, so at 72 pixels per
// unit it lands at 640 + 72 = 712 and 360 - 360 = 0. Positive rotation is counter-clockwise:
// turned by 90, the camera has world up on its right.
struct MappingCase {
    const char* name;
    int width, height;
    float orthographicSize;
    Vector2 cameraPosition;
    float cameraRotation;
    Vector2 world;
    Vector2 screen;  // pixels, origin top left, y down
};

// 16:9 and 9:16 outputs; size 5 on 720 px is 72 px per unit, on 1280 px 128.
const MappingCase kCases[] = {
    {"16:9 centre", 1280, 720, 5, {0, 0}, 0, {0, 0}, {640, 360}},
    {"16:9 up right", 1280, 720, 5, {0, 0}, 0, {1, 1}, {712, 288}},
    {"16:9 bottom left corner", 1280, 720, 5, {0, 0}, 0, {-640.0f / 72.0f, -5}, {0, 720}},
    {"16:9 camera moved", 1280, 720, 5, {10, -2}, 0, {11, 3}, {712, 0}},
    {"16:9 camera turned 90", 1280, 720, 5, {0, 0}, 90, {0, 1}, {712, 360}},
    {"16:9 camera turned 90, its up", 1280, 720, 5, {0, 0}, 90, {-1, 0}, {640, 288}},
    {"9:16 centre", 720, 1280, 5, {0, 0}, 0, {0, 0}, {360, 640}},
    {"9:16 up right", 720, 1280, 5, {0, 0}, 0, {1, 1}, {488, 512}},
    {"9:16 top left corner", 720, 1280, 5, {0, 0}, 0, {-360.0f / 128.0f, 5}, {0, 0}},
    {"9:16 zoomed in", 720, 1280, 2.5f, {0, 0}, 0, {1, -1}, {616, 896}},
};

TEST(CameraTest, MapsWorldToScreenAndBack) {
    for (const MappingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        test::TestRuntime rt;
        engine::NullRenderBackend backend(c.width, c.height);
        engine::Renderer2D renderer(backend);
        Camera* camera = test::MakeCamera(rt, c.orthographicSize, {c.cameraPosition.x, c.cameraPosition.y, -10});
        camera->transform().SetRotation(c.cameraRotation);
        ASSERT_EQ(camera->pixelWidth(), c.width);
        ASSERT_EQ(camera->pixelHeight(), c.height);

        const Vector3 screen = camera->WorldToScreenPoint({c.world.x, c.world.y, 0});
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3);
        EXPECT_NEAR(screen.z, 10.0f, 1e-5);  // depth in front of a camera at z = -10

        // The third value is the distance from the camera, not a world z. With the camera at z =
        // -10, a depth of 10 leads back to the plane z = 0.
        const Vector3 world = camera->ScreenToWorldPoint({c.screen.x, c.screen.y, 10});
        EXPECT_NEAR(world.x, c.world.x, 1e-4);
        EXPECT_NEAR(world.y, c.world.y, 1e-4);
        EXPECT_NEAR(world.z, 0.0f, 1e-5);
    }
}

// A view of a fixed shape in an output of another shape: the world fits a centred rect, with bars.
TEST(CameraTest, AFixedShapeGetsBarsInAnotherOutput) {
    struct Case {
        const char* name;
        int width, height;
        Camera::Viewport view;
    };
    // The view is the largest 16:9 rect that fits, in whole pixels. In 720 x 1280 the height is
    // 720 / (16/9) = 405 and the bar above is (1280 - 405) / 2 = 437.5, rounded to 438. In 2000 x
    // 720 the width is 1280, which leaves 360 on each side.
    const Case cases[] = {
        {"same shape", 1280, 720, {0, 0, 1280, 720}},
        {"portrait window: bars above and below", 720, 1280, {0, 438, 720, 405}},
        {"wider window: bars left and right", 2000, 720, {360, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestRuntime rt;
        engine::NullRenderBackend backend(c.width, c.height);
        engine::Renderer2D renderer(backend);
        Camera* camera = test::MakeCamera(rt, 5);
        camera->fixedAspect = 16.0f / 9.0f;
        const Camera::Viewport v = camera->ViewportIn(c.width, c.height);
        EXPECT_FLOAT_EQ(v.x, c.view.x);
        EXPECT_FLOAT_EQ(v.y, c.view.y);
        EXPECT_FLOAT_EQ(v.width, c.view.width);
        EXPECT_FLOAT_EQ(v.height, c.view.height);
        // The view's top edge (orthographic size 5 above the camera) lands on the viewport's top.
        const Vector3 top = camera->WorldToScreenPoint({0, 5, 0});
        EXPECT_NEAR(top.x, c.view.x + c.view.width / 2, 1e-3);
        EXPECT_NEAR(top.y, c.view.y, 1e-3);
        // The scale comes from the view's height and not the output's: 405 / 10 = 40.5 pixels per
        // unit in the portrait window, where the full height would give 128.
        EXPECT_NEAR(camera->pixelsPerUnit(), c.view.height / 10.0f, 1e-4);
    }
}

TEST(CameraTest, FollowsTheOutputSize) {
    test::TestRuntime rt;
    Camera* camera = test::MakeCamera(rt, 5);
    // No renderer running: the default window size.
    EXPECT_EQ(camera->pixelWidth(), Camera::kFallbackPixelWidth);
    EXPECT_EQ(camera->pixelHeight(), Camera::kFallbackPixelHeight);

    // The camera already exists here, so it must look up the output size when asked instead of
    // keeping the one it started with.
    engine::NullRenderBackend backend(1280, 720);
    engine::Renderer2D renderer(backend);
    const Vector3 before = camera->WorldToScreenPoint({1, 0, 0});
    backend.Resize(2560, 1440);  // the window doubled
    const Vector3 after = camera->WorldToScreenPoint({1, 0, 0});
    EXPECT_NEAR(before.x, 712, 1e-3);
    // Twice the height gives 144 pixels per unit, and the centre moves to 1280.
    EXPECT_NEAR(after.x, 1280 + 144, 1e-3);
    EXPECT_NEAR(camera->aspect(), 16.0f / 9.0f, 1e-5);
}

TEST(CameraTest, MainIsTheFirstEnabledCamera) {
    test::TestRuntime rt;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = test::MakeCamera(rt, 5);
    Camera* second = test::MakeCamera(rt, 3);
    EXPECT_EQ(Camera::main(), first);

    // Disabling gives up the camera's place in the queue, so enabling it again puts it behind the
    // second one.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), second);  // enabled again, but later than the other

    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    // Destroy takes effect during a frame, hence the frame before the check. The second camera is
    // still inactive, so no main camera is left.
    engine::Object::Destroy(&first->gameObject());
    rt.Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
