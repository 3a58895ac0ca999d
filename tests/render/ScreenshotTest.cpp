/*
 * Follows a screenshot from request to PNG file and checks how the target folder and file name are
 * chosen. A request only marks the renderer as pending; a later frame with something to read takes
 * the picture and reports success or failure through the callback. The folder tests pass in their
 * own environment lookup, so the result does not hang on the machine's variables. The one
 * exception is XDG_DATA_HOME, which SDL reads for itself and which is therefore set and restored.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/Screenshots.h"
#include "engine/render/NullRenderBackend.h"
#include "render/RenderTestSupport.h"

namespace {

using engine::Color;

// Each test picks its own backend, so the renderer is null until Start has been called.
class ScreenshotTest : public ::testing::Test {
protected:
    // The fixture keeps the backend, so that it outlives the renderer drawing into it.
    template <class Backend>
    Backend& Start(std::unique_ptr<Backend> made) {
        // The reference is taken before the move because the pointer is null afterwards; the
        // object itself stays where it is. Returning the concrete type lets a test read members
        // that the base class lacks.
        Backend& backend = *made;
        ownedBackend = std::move(made);
        renderer = std::make_unique<engine::Renderer2D>(backend);
        rt->AddSystem(renderer.get());
        test::MakeCamera(rt, 3)->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
        return backend;
    }

    test::TestRuntime rt;
    test::TempFolder folder;
    std::unique_ptr<engine::RenderBackend> ownedBackend;
    std::unique_ptr<engine::Renderer2D> renderer;
};

TEST_F(ScreenshotTest, OffscreenFrameIsAPngOfTheRightSize) {
    std::string error;
    auto made = engine::SdlRenderBackend::CreateOffscreen(320, 180, error);
    ASSERT_TRUE(made) << error;
    Start(std::move(made));
    auto sprite = test::MakeSprite(test::SvgRect(100, 100, "#ff0000"));
    test::AddSprite(rt, "Red", sprite.get(), {0, 0, 0});
    int overlayPixel = 0;
    renderer->AddOverlay([&](engine::RenderBackend& b) {
        // The UI's part of the frame is in the picture too.
        const engine::Vertex2D quad[3] = {{{0, 0}, Color::White(), {}}, {{20, 0}, Color::White(), {}},
                                          {{0, 20}, Color::White(), {}}};
        b.DrawGeometry({}, quad, 3, nullptr, 0);
        ++overlayPixel;
    });

    // The shots folder does not exist yet, so saving has to create it.
    const auto path = folder.path / "shots" / "frame.png";
    // One element per call, so the list shows both the outcome and how often the callback ran.
    std::vector<bool> results;
    renderer->RequestScreenshot(path, [&](bool saved) { results.push_back(saved); });
    EXPECT_TRUE(renderer->screenshotPending());
    rt.Frames(1);
    EXPECT_FALSE(renderer->screenshotPending());
    EXPECT_EQ(results, (std::vector<bool>{true}));
    // No temporary file may stay behind next to the finished picture.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));

    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order in memory as r, g, b, a on every platform, whatever format the
    // loader chose for the PNG.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 320);
    EXPECT_EQ(rgba->h, 180);
    const auto pixel = [&](int x, int y) {
        // Rows are stepped by pitch, not by width * 4, since a surface may pad its rows.
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // The background 0.2, 0.4, 0.6 times 255 is 51, 102, 153. The sprite is 1 unit, or 30 px, wide
    // and covers x 145..175 around the centre, far from this point.
    EXPECT_TRUE(test::Near(pixel(300, 170), 51, 102, 153)) << test::Describe(pixel(300, 170));  // background
    EXPECT_TRUE(test::Near(pixel(160, 90), 255, 0, 0)) << test::Describe(pixel(160, 90));     // the sprite
    EXPECT_TRUE(test::Near(pixel(3, 3), 255, 255, 255)) << test::Describe(pixel(3, 3));       // the overlay
    SDL_FreeSurface(rgba);

    rt.Frames(1);  // one request, one file
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(ScreenshotTest, FailuresAreReportedAndTheGameGoesOn) {
    auto& nothing = Start(std::make_unique<engine::NullRenderBackend>(64, 64));  // cannot read its frame back
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    std::vector<bool> results;
    renderer->RequestScreenshot(folder.path / "a.png", [&](bool saved) { results.push_back(saved); });
    rt.Frames(1);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    // The frame is still presented although its screenshot failed.
    EXPECT_EQ(nothing.presents, 1);

    // A folder where the file should be.
    std::filesystem::create_directories(folder.path / "taken.png");
    // 64 bytes, enough for 4 x 4 pixels. The 8 x 8 call further down would need 256 and must be
    // refused.
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    std::string error;
    EXPECT_FALSE(engine::Renderer2D::WritePng(folder.path / "taken.png", pixels, 4, 4, error));
    EXPECT_FALSE(error.empty());
    // The folder in the way must survive the failed write.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path / "taken.png"));
    EXPECT_FALSE(engine::Renderer2D::WritePng(folder.path / "short.png", pixels, 8, 8, error));  // too few pixels
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(log.Contains("not saved", engine::LogLevel::Error));
}

TEST_F(ScreenshotTest, WaitsForAFrameThatIsDrawn) {
    Start(std::make_unique<engine::NullRenderBackend>(0, 0));  // a minimised window
    // No callback is given; it is optional. Unlike the 64 x 64 backend above, which fails at once,
    // a frame of size 0 leaves the request waiting.
    renderer->RequestScreenshot(folder.path / "later.png");
    rt.Frames(2);
    EXPECT_TRUE(renderer->screenshotPending());
}

TEST(ScreenshotFolderTest, PicksThePicturesFolder) {
    test::TempFolder home;
    const auto pictures = home.path / "Pictures";
    const auto bilder = home.path / "Bilder";
    const auto chosen = home.path / "chosen";
    // All three folders exist, so the cases below test the order of preference and not mere
    // presence.
    for (const auto& p : {pictures, bilder, chosen}) std::filesystem::create_directories(p);
    // The file names the folder through $HOME, which has to be expanded with the home from the
    // lookup: $HOME/Bilder becomes the Bilder folder made above.
    home.Write(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");

    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::filesystem::path expected;
    };
    const std::string h = home.path.string();
    // The last case points XDG_CONFIG_HOME at a folder that does not exist. That hides the
    // user-dirs.dirs under .config, so the choice falls through to Pictures.
    const Case cases[] = {
        {"the variable wins", {{"HOME", h}, {"XDG_PICTURES_DIR", chosen.string()}}, chosen},
        {"user-dirs.dirs", {{"HOME", h}}, bilder},
        {"a variable naming no folder is passed over", {{"HOME", h}, {"XDG_PICTURES_DIR", h + "/gone"}}, bilder},
        {"~/Pictures without user-dirs.dirs", {{"HOME", h}, {"XDG_CONFIG_HOME", h + "/elsewhere"}}, pictures},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto env = [&c](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            // An unset name gives an empty optional, not an empty string, so a variable missing
            // from the case counts as absent.
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(engine::Screenshots::PicturesFolder(env), c.expected);
    }

    // A fresh home with no pictures folder yet: the XDG one is made.
    test::TempFolder fresh;
    const auto freshEnv = [&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "HOME") return fresh.path.string();
        return std::nullopt;
    };
    EXPECT_EQ(engine::Screenshots::PicturesFolder(freshEnv), fresh.path / "Pictures");
    EXPECT_TRUE(std::filesystem::is_directory(fresh.path / "Pictures"));

    // Nothing usable: a folder of the game's own (SDL's pref path), made if missing.
    test::TempFolder data;
    const char* oldData = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Later oldData serves only to
    // tell whether the variable was set, so that one that was unset is removed again instead of
    // left empty.
    const std::string saved = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", data.path.c_str(), 1);  // SDL reads it; keep the real home clean
    const auto none = [&](const char* name) -> std::optional<std::string> {
        // This home does not exist, which rules out both its config file and a Pictures folder
        // inside it.
        if (std::string(name) == "HOME") return (data.path / "nobody").string();
        return std::nullopt;
    };
    const auto fallback = engine::Screenshots::PicturesFolder(none);
    if (oldData) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(std::filesystem::is_directory(fallback)) << fallback;
    // rfind with position 0 can match only at the start, so 0 means that the fallback lies below
    // the test's data folder.
    EXPECT_EQ(fallback.string().rfind(data.path.string(), 0), 0u) << fallback;
    EXPECT_EQ(fallback.filename(), "screenshots");
}

TEST(ScreenshotFolderTest, NamesCarryATimestampAndNeverOverwrite) {
    const std::string name = engine::Screenshots::FileName(0);
    EXPECT_EQ(name.rfind("skyline-swing-", 0), 0u);
    // Only the length is compared, 14 + 19 + 4 = 37 characters, so the digits of the timestamp are
    // left open.
    EXPECT_EQ(name.size(), std::string("skyline-swing-1970-01-01_00-00-00.png").size());
    EXPECT_EQ(name.substr(name.size() - 4), ".png");

    test::TempFolder pictures;
    const auto env = [&](const char* n) -> std::optional<std::string> {
        if (std::string(n) == "XDG_PICTURES_DIR") return pictures.path.string();
        return std::nullopt;
    };
    const auto first = engine::Screenshots::NewPath(env);
    EXPECT_EQ(first.parent_path(), pictures.path);
    // Makes the first name taken. The second call may fall within the same second and has to find
    // another name even then.
    pictures.Write(first.filename().string(), "taken");
    const auto second = engine::Screenshots::NewPath(env);
    EXPECT_NE(second, first);
    EXPECT_FALSE(std::filesystem::exists(second));
}

}  // namespace
