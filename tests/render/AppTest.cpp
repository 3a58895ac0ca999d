/*
 * Exercises the application loop, its clock and the window it draws in. Most tests wrap a fresh
 * runtime in an App with a fixed clock, feed it SDL events by hand or through SDL's queue, and
 * read the outcome from flags, recorded strings or captured log lines. The window tests open a
 * real window, and one of them follows a frame from the renderer through a saved PNG back to
 * single pixels. Log output is silenced around calls that are expected to complain, while the
 * capture still counts the lines.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/Window.h"
#include "render/RenderTestSupport.h"

namespace {

using engine::App;
using engine::FrameClock;

class AppHooks : public engine::Behaviour {
public:
    std::vector<std::string> heard;
    void OnApplicationFocus(bool focus) override { heard.push_back(focus ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};

// Value-initialising the union zeroes the fields that are not set here. SDL stores the window
// event id in a Uint8, hence the cast.
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

SDL_Event Key(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    return e;
}

// The ten events yield four calls because only changes of state are passed on. The second
// FOCUS_LOST adds nothing, MINIMIZED and HIDDEN together make one pause, RESTORED and SHOWN make
// one resume, and the opening SHOWN finds an app that is not paused.
TEST(AppTest, WindowEventsReachTheAppHooksOnceEach) {
    test::TestRuntime rt;
    auto* hooks = rt.Make("Hooks")->AddComponent<AppHooks>();
    App app(*rt, FrameClock::Fixed());
    for (SDL_WindowEventID id : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST,
                                 SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_RESTORED,
                                 SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_GAINED,
                                 SDL_WINDOWEVENT_RESIZED})
        app.HandleEvent(WindowEvent(id));
    EXPECT_EQ(hooks->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(app.hasFocus());
    EXPECT_FALSE(app.paused());
    EXPECT_FALSE(rt->quitRequested());
}

TEST(AppTest, QuitStopsTheLoop) {
    test::TestRuntime rt;
    App app(*rt, FrameClock::Fixed());
    // The frame counter is static and shared by the tests in this process, so only the difference
    // is checked.
    const auto before = engine::Time::frameCount();
    EXPECT_EQ(app.Run(5), 5);
    EXPECT_EQ(engine::Time::frameCount() - before, 5);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 1.0f / 60.0f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it
    // and a negative value on error.
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    EXPECT_EQ(app.Run(5), 0);  // pumped before the first step
    EXPECT_TRUE(rt->quitRequested());
    // The quit request stays in force, so a single frame is refused as well.
    EXPECT_FALSE(app.RunFrame());
}

TEST(AppTest, ListenersHearEveryEventInOrder) {
    test::TestRuntime rt;
    App app(*rt, FrameClock::Fixed());
    std::vector<std::string> heard;
    const int first = app.AddEventListener([&](const SDL_Event& e) { heard.push_back("a" + std::to_string(e.type)); });
    // This listener adds another one while an event is being delivered. The new one must not hear
    // that same event: "late" shows up only for the key release, after "b".
    app.AddEventListener([&](const SDL_Event& e) {
        heard.push_back("b" + std::to_string(e.type));
        if (e.type == SDL_KEYDOWN) app.AddEventListener([&](const SDL_Event&) { heard.push_back("late"); });
    });
    // Throws for both events, yet a single error is expected in the log below.
    app.AddEventListener([](const SDL_Event&) { throw std::runtime_error("input bug"); });

    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    app.HandleEvent(Key(SDL_SCANCODE_A));
    // Removed between the two events, so "a" appears for the key press and not for the release.
    app.RemoveEventListener(first);
    SDL_Event up{};
    up.type = SDL_KEYUP;
    app.HandleEvent(up);
    engine::Log::SetQuiet(false);

    const std::string down = std::to_string(SDL_KEYDOWN), upName = std::to_string(SDL_KEYUP);
    EXPECT_EQ(heard, (std::vector<std::string>{"a" + down, "b" + down, "b" + upName, "late"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);  // the thrower is reported once, and the others still hear
    EXPECT_TRUE(log.Contains("input bug"));
}

TEST(FrameClockTest, RealTimeIsClampedAndNeverNegative) {
    double now = 100.0;
    // The clock reads time through the lambda, which refers to the local variable, so the test
    // moves time by changing it. The first argument is the longest step a tick may report: a jump
    // of 5 seconds comes out as 0.1.
    FrameClock clock = FrameClock::Realtime(0.1f, [&] { return now; });
    EXPECT_FALSE(clock.isFixed());
    EXPECT_FLOAT_EQ(clock.Tick(), 0.0f);  // nothing has passed yet
    const struct {
        double advance;
        float expected;
    } steps[] = {{0.016, 0.016f}, {0.033, 0.033f}, {5.0, 0.1f}, {-1.0, 0.0f}, {0.02, 0.02f}};
    for (const auto& s : steps) {
        // Advances add up, so a step of -1.0 leaves the time below the previous reading. That tick
        // gives 0, and the next must measure from the lower reading: 0.02 later it gives 0.02,
        // where a clock still holding the older, higher reading would give 0 again.
        now += s.advance;
        EXPECT_NEAR(clock.Tick(), s.expected, 1e-6) << s.advance;
    }
    FrameClock fixed = FrameClock::Fixed();
    EXPECT_TRUE(fixed.isFixed());
    EXPECT_FLOAT_EQ(fixed.Tick(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(fixed.Tick(), 1.0f / 60.0f);
}

TEST(WindowTest, ParsesSizes) {
    const struct {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {"1280x720", true, 1280, 720}, {"800X600", true, 800, 600}, {"1920x1080", true, 1920, 1080},
        {"x720", false, 0, 0},         {"1280x", false, 0, 0},      {"1280*720", false, 0, 0},
        {"-1280x720", false, 0, 0},    {"12x7", false, 0, 0},       {"99999x720", false, 0, 0},
        {"1280x720x3", false, 0, 0},   {"", false, 0, 0},           {" 1280x720", false, 0, 0},
    };
    // The whole text has to be a size, with x in either case between two numbers; leading spaces,
    // signs and a third number are refused. So are well-formed sizes that are too small or too
    // large, such as 12x7 and 99999x720. The outputs are compared only on success, so nothing is
    // promised about them after a failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int w = 0, h = 0;
        EXPECT_EQ(engine::WindowSettings::ParseSize(c.text, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

// Under the dummy video driver (the tests' default) this is the software fallback; under
// xvfb-run with SDL_VIDEODRIVER=x11, Mesa's OpenGL.
TEST(WindowTest, OpensDrawsAndTakesScreenshots) {
    test::TestRuntime rt;
    engine::WindowSettings settings;
    settings.width = 320;
    settings.height = 200;
    std::string error;
    auto window = engine::Window::Create(settings, error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->pixelWidth(), 320);
    EXPECT_EQ(window->pixelHeight(), 200);

    // Draws through the window's own backend, so the window has to outlive the renderer; declaring
    // it earlier ensures that.
    engine::Renderer2D renderer(window->backend());
    rt->AddSystem(&renderer);
    // Size 2 shows 4 units over 200 pixels, or 50 pixels per unit. The one-unit sprite therefore
    // covers x 135 to 185 and y 75 to 125, which leaves (10, 10) to the red background.
    test::MakeCamera(rt, 2)->backgroundColor = {1, 0, 0, 1};
    auto sprite = test::MakeSprite(test::SvgRect(100, 100, "#0000ff"));
    test::AddSprite(rt, "Blue", sprite.get());
    // A window's frame is only defined before present: read it the way F12 does.
    test::TempFolder folder;
    bool saved = false;
    // The request only takes effect when a frame is drawn, and the callback reports whether the
    // file was written.
    renderer.RequestScreenshot(folder.path / "window.png", [&](bool ok) { saved = ok; });
    rt.Frames(1);
    ASSERT_TRUE(saved);
    SDL_Surface* loaded = IMG_Load((folder.path / "window.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 means bytes in the order r, g, b, a on any byte order, which the lookup below relies
    // on. The conversion makes a new surface, so the loaded one can be freed straight away.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 320);
    EXPECT_EQ(png->h, 200);
    const auto* pixels = static_cast<const std::uint8_t*>(png->pixels);
    const auto at = [&](int x, int y) {
        // Rows are pitch bytes apart, which may be more than width times 4.
        const std::uint8_t* p = pixels + y * png->pitch + x * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(test::Near(at(10, 10), 255, 0, 0)) << test::Describe(at(10, 10));     // background
    EXPECT_TRUE(test::Near(at(160, 100), 0, 0, 255)) << test::Describe(at(160, 100)); // the sprite
    SDL_FreeSurface(png);

    App app(*rt, FrameClock::Fixed());
    // F11 acts on the window given to the app, so it has to be set before the key is handled.
    app.SetWindow(window.get());
    const bool before = window->fullscreen();
    app.HandleEvent(Key(SDL_SCANCODE_F11));
    EXPECT_NE(window->fullscreen(), before);
    window->ToggleFullscreen();
    EXPECT_EQ(window->fullscreen(), before);
}

}  // namespace

// The window shows the game's icon; a missing file is a warning and no icon.
TEST(WindowTest, ShowsTheGamesIcon) {
    engine::WindowSettings settings;
    settings.width = 320;
    settings.height = 200;
    std::string error;
    auto window = engine::Window::Create(settings, error);
    ASSERT_TRUE(window) << error;
    EXPECT_FALSE(window->hasIcon());
    engine::Log::SetQuiet(true);
    // A failed load returns false and must leave the window without an icon, which the next check
    // confirms.
    EXPECT_FALSE(window->SetIcon("/nonexistent/icon.svg"));
    engine::Log::SetQuiet(false);
    EXPECT_FALSE(window->hasIcon());
    EXPECT_TRUE(window->SetIcon(std::filesystem::path(SKYLINE_TEST_ASSETS) / "sprites/ui/app_icon.svg"));
    EXPECT_TRUE(window->hasIcon());
}
