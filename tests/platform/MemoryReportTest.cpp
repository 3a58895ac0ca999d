/*
 * Holds the memory report against known numbers. Two text parsers get fixed samples of a process
 * status and of a mappings listing, so their sums can be checked to the kilobyte. Then a headless
 * game runs some frames, a live report is taken, and its counts are compared with what the
 * renderer and the audio clips say of themselves. Those comparisons need the host still running
 * and no frame in between; the JSON form is checked last, against the same report.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/platform/MemoryReport.h"
#include "engine/render/Renderer2D.h"
#include "tools/host/GameHost.h"

namespace {

using engine::MemoryReport;

TEST(MemoryReportTest, StatusFiguresAreTheKilobytesOfTheNamedLines) {
    // The sample mixes in lines that must be dropped: VmPeak looks just like a wanted line,
    // Threads has no kB unit, and VmRSSx begins with a wanted name. A parser matching by prefix
    // could let the 1 of VmRSSx replace the 150000 of VmRSS.
    const auto figures = MemoryReport::StatusFigures(
        "Name:\tskyline-swing\nVmPeak:\t  900000 kB\nVmHWM:\t  164236 kB\nVmRSS:\t  150000 kB\n"
        "RssAnon:\t   79652 kB\nRssFile:\t   80984 kB\nRssShmem:\t    3600 kB\nVmRSSx:\t 1 kB\nThreads:\t9");
    const std::map<std::string, std::uint64_t> expected = {
        {"VmHWM", 164236}, {"VmRSS", 150000}, {"RssAnon", 79652}, {"RssFile", 80984}, {"RssShmem", 3600}};
    // Whole maps are compared, so one key too many fails as surely as a wrong number.
    EXPECT_EQ(figures, expected);
}

TEST(MemoryReportTest, ResidentMemoryIsSummedByKindOfMapping) {
    // Each mapping's Rss line counts for its own kind; the other kB lines are not resident figures.
    const char* smaps =
        "55d0c0a00000-55d0c0b00000 r-xp 00000000 fe:01 123 /opt/game/skyline-swing\n"
        "Size:               1024 kB\nRss:                 600 kB\nPss:                 600 kB\n"
        "55d0c0b00000-55d0c0b10000 rw-p 00100000 fe:01 123 /opt/game/skyline-swing\n"
        "Rss:                  40 kB\n"
        "55d0c1000000-55d0c2000000 rw-p 00000000 00:00 0                          [heap]\n"
        "Rss:               2000 kB\nSwapPss:               0 kB\n"
        "7f0000000000-7f0001000000 rw-p 00000000 00:00 0 \n"
        "Rss:               3000 kB\n"
        "7f0001000000-7f0002000000 r-xp 00000000 fe:01 77 /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1\n"
        "Rss:              50000 kB\n"
        "7f0002000000-7f0002100000 r-xp 00000000 fe:01 78 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so\n"
        "Rss:               7000 kB\n"
        "7f0002100000-7f0002200000 r-xp 00000000 fe:01 79 /usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0.2600.5\n"
        "Rss:               1300 kB\n"
        "7f0002200000-7f0002300000 r-xp 00000000 fe:01 80 /usr/lib/x86_64-linux-gnu/libstdc++.so.6.0.30\n"
        "Rss:               1700 kB\n"
        "7f0002300000-7f0002400000 r--p 00000000 fe:01 81 /home/a user/.cache/mesa_shader_cache/index\n"
        "Rss:                700 kB\n"
        "7f0002400000-7f0002500000 r--p 00000000 fe:01 82 /usr/share/fonts/My Font.ttf (deleted)\n"
        "Rss:                 90 kB\n"
        "7f0002500000-7f0002600000 rw-s 00000000 00:01 83 /SYSV00000000 (deleted)\n"
        "Rss:               3600 kB\n"
        "7ffc00000000-7ffc00021000 rw-p 00000000 00:00 0                          [stack]\n"
        "Rss:                 64 kB\n"
        "7ffc00100000-7ffc00102000 r-xp 00000000 00:00 0                          [vdso]\n"
        "Rss:                  8 kB\n";
    const auto resident = MemoryReport::ResidentByMapping(smaps, "/opt/game/skyline-swing");
    // Two sums need several mappings: the binary's code and data give 600 + 40 = 640, and libLLVM,
    // swrast_dri and the Mesa shader cache give 50000 + 7000 + 700 = 57700. Only the font's 90 is
    // left for other_files. With an empty binary path the 640 goes there too, which makes the 730
    // expected at the end.
    const std::map<std::string, std::uint64_t> expected = {
        {"game_binary", 640},      {"heap", 2000},          {"anonymous", 3000},      {"graphics_driver", 57700},
        {"sdl_libraries", 1300},   {"other_libraries", 1700}, {"other_files", 90},     {"shared_memory", 3600},
        {"stacks", 64},            {"kernel", 8}};
    EXPECT_EQ(resident, expected);
    // Without the binary's path it is one more file.
    EXPECT_EQ(MemoryReport::ResidentByMapping(smaps, "").at("other_files"), 730u);
}

TEST(MemoryReportTest, ARunningGameReportsWhatItsSystemsHoldBesideTheKernelsFigures) {
    tools::HostOptions options;
    options.assets = SKYLINE_TEST_ASSETS;
    options.headless = true;
    options.inMemoryPrefs = true;
    options.drawHeadless = true;  // textures are made only when something draws
    options.ads = "off";
    options.scene = "Game Endless";
    tools::GameHost host(options);
    ASSERT_TRUE(host.Start());
    // The frames must run before the report is taken, or there would be no drawn sprites to count.
    for (int i = 0; i < 30; ++i) host.Frame();

    const MemoryReport report = MemoryReport::Take();
    ASSERT_TRUE(report.statusKiB.count("VmRSS") && report.statusKiB.count("VmHWM"));
    // VmHWM is the peak of the resident set, so it cannot lie below the present value.
    EXPECT_GE(report.statusKiB.at("VmHWM"), report.statusKiB.at("VmRSS"));
    // The mappings add up to the resident set (read a moment apart).
    const std::uint64_t mapped = std::accumulate(report.residentKiB.begin(), report.residentKiB.end(), std::uint64_t{0},
                                                 [](std::uint64_t sum, const auto& kind) { return sum + kind.second; });
    // A tenth of VmRSS is allowed either way: at 150000 kB the sum may lie between 135000 and
    // 165000.
    EXPECT_NEAR(static_cast<double>(mapped), static_cast<double>(report.statusKiB.at("VmRSS")),
                0.1 * static_cast<double>(report.statusKiB.at("VmRSS")));
    EXPECT_GT(report.residentKiB.at("game_binary"), 0u);

    // Returns a pointer into report.counted, or null when the kind is missing, so each caller
    // asserts before it reads through it.
    auto counted = [&report](const std::string& kind) -> const MemoryReport::Counted* {
        for (const auto& c : report.counted)
            if (c.kind == kind) return &c;
        return nullptr;
    };
    const auto* sprites = counted("sprite_textures");
    ASSERT_NE(sprites, nullptr);
    EXPECT_EQ(sprites->items, static_cast<std::uint64_t>(host.renderer()->textures().textureCount()));
    // The size is optional; an entry without one fails this comparison.
    EXPECT_EQ(sprites->bytes, host.renderer()->textures().textureBytes());
    EXPECT_GT(*sprites->bytes, 0u);
    const auto* sound = counted("sound_samples");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->bytes, engine::AudioClip::LiveBytes());
    EXPECT_GT(sound->items, 0u);
    const auto* objects = counted("scene_objects");
    ASSERT_NE(objects, nullptr);
    EXPECT_GT(objects->items, 10u);
#if !defined(__SANITIZE_ADDRESS__)  // its allocator tells malloc's figures as zeros
    ASSERT_TRUE(report.heapInUse);
    // The samples are expected on the malloc heap among much else, so the heap's total has to be
    // the larger figure.
    EXPECT_GT(*report.heapInUse, *sound->bytes);
#endif

    const nlohmann::json doc = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(doc["process_kib"]["VmRSS"], report.statusKiB.at("VmRSS"));
    EXPECT_EQ(doc["counted"]["sprite_textures"]["bytes"], *sprites->bytes);
    EXPECT_FALSE(doc["counted"]["scene_objects"].contains("bytes")) << "objects are counted, not weighed";
    // As with bytes above, a figure that could not be had is left out of the JSON instead of being
    // written as zero.
    EXPECT_EQ(doc["malloc"].contains("in_use_bytes"), report.heapInUse.has_value());
    host.Stop();
}

}  // namespace
