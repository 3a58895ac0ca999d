// Skyline Swing: command line, then the game loop (windowed, or headless).
#include <malloc.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/platform/MemoryReport.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/Window.h"
#include "tools/autoplay/AutoplaySession.h"
#include "tools/host/GameHost.h"
#include "tools/validate/Validator.h"

#ifndef SKYLINE_VERSION
// Turns the command line into options, then either checks the assets and exits or runs the game
// loop until the host's frame call returns false. Values land in locals or option structs first,
// and much of the code after parsing records whether an option was given at all, which its value
// alone can't tell. The order matters from there on: the autoplay session prepares the options
// before the host is built from them, attaches once the host has started, and finishes before the
// host stops. The exit code is 0 only when every requested output succeeded.
#define SKYLINE_VERSION "0.1.0"
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Rasters and decoded sounds are large and short-lived. Once a few such blocks are freed,
    // glibc raises its mmap threshold and from then on keeps tens of MB of them in the heap for
    // good; a fixed threshold hands each one back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    engine::Window::SetDriverDefaults();
    CLI::App cli{"Skyline Swing: swing from roof to roof on a rope while the city scrolls by."};
    cli.set_version_flag("--version", std::string("skyline-swing ") + SKYLINE_VERSION);

    tools::HostOptions options;
    std::string prefsPath;
    std::vector<std::string> validateFiles;
    bool verbose = false;
    cli.add_flag("--headless", options.headless, "Run without a window or sound device, at a fixed 1/60 s per frame");
    cli.add_option("--scene", options.scene, "Start in this scene instead of the first one");
    // A negative count can't be typed here, which leaves negative values free to mean "not given"
    // when the screenshot default is chosen further down.
    cli.add_option("--frames", options.frames, "Run this many frames, then quit cleanly (saving as on quit)")
        ->check(CLI::NonNegativeNumber);
    // Unsigned parsing would take "-1" as 2^64 - 1: a negative seed is a mistake, not a big number.
    cli.add_option("--seed", options.seed, "Seed of the random source (same seed and input, same run), 0 or more")
        ->check([](const std::string& text) {
            // CLI11 takes an empty string as a pass and any other text as the error to print. Only
            // the characters are looked at: "-1" fails on its first one, "007" passes.
            return text.find_first_not_of("0123456789") == std::string::npos && !text.empty()
                       ? std::string()
                       : std::string("expected a whole number from 0 to 18446744073709551615");
        });
    cli.add_option("--prefs", prefsPath, "The save file to use instead of the one in the user's data folder");
    cli.add_option("--assets", options.assets, "The assets folder (found automatically by default)")->check(CLI::ExistingDirectory);
    // Zero values are allowed, so presence has to be read from count() and not from the list of
    // files.
    auto* validate = cli.add_option("--validate", validateFiles,
                                    "Check every shipped asset, or only the files given; print each problem; exit 1 if any")
                         ->expected(0, -1);
    std::string screenshot, windowSize;
    cli.add_option("--screenshot", screenshot, "Write the last frame (see --frames) as a PNG to this file, then quit");
    cli.add_option("--window", windowSize, "Window (or offscreen) size in pixels, WxH, e.g. 720x1280")
        ->check([](const std::string& text) {
            // These two are scratch: the check only needs to know whether the text parses. The
            // size is parsed again into the options after the whole command line has been
            // accepted.
            int w = 0, h = 0;
            using engine::WindowSettings;
            return WindowSettings::ParseSize(text, w, h)
                       ? std::string()
                       : "expected WxH with each side from " + std::to_string(WindowSettings::kMinSide) + " to " +
                             std::to_string(WindowSettings::kMaxSide) + ", e.g. 720x1280";
        });
    cli.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 toggles)");
    cli.add_option("--ads", options.ads, "The simulated ad network: sim (ads load after a short delay), off, nofill")
        ->check(CLI::IsMember({"sim", "off", "nofill"}));
    cli.add_flag("--verbose", verbose, "Print debug lines of the log");
    bool noCache = false;
    cli.add_flag("--no-cache", noCache, "Prepare sprites and sounds from their sources, without the prepared-asset cache");
    tools::SessionOptions session;
    std::string recordPath, replayPath, reportPath;
    cli.add_option("--record", recordPath, "Write every input event of the run, with its frame number, to this file");
    cli.add_option("--replay", replayPath,
                   "Play a recording back instead of real input (its seed, scene and window size unless given); "
                   "headless, the run repeats exactly");
    cli.add_option("--report", reportPath, "At exit, write a JSON summary of the run to this file");
    std::string memoryReportPath;
    cli.add_option("--memory-report", memoryReportPath,
                   "At exit, write where the process's memory goes (JSON: peak, resident set by kind, what each "
                   "system holds) to this file");
    std::string autoplayStyle;
    cli.add_option("--autoplay", autoplayStyle,
                   "Let the bot play: it picks a character and swings, through the input. 'hold' and 'rhythm' are "
                   "players without skill instead: always holding, or holding 1.0 s and letting go 0.5 s")
        ->expected(0, 1)
        ->check(CLI::IsMember({"bot", "hold", "rhythm"}));
    CLI11_PARSE(cli, argc, argv);

    // Set before the first debug line below, so that --verbose shows the assets folder too.
    if (verbose) engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    // The style is optional, so a bare --autoplay is recognised by its count. It plays the same as
    // 'bot': neither comparison below matches, and the tuning keeps its default style.
    session.autoplay = cli.count("--autoplay") > 0;
    if (autoplayStyle == "hold") session.tuning.style = tools::BotTuning::Style::Hold;
    if (autoplayStyle == "rhythm") session.tuning.style = tools::BotTuning::Style::Rhythm;
    if (cli.count("--prefs") > 0) options.prefs = prefsPath;  // an empty one is refused at start
    // An empty path and an untouched field are different settings here: --no-cache leaves the
    // field as constructed, while a normal run stores an empty path in it.
    if (!noCache) options.preparedCache = std::filesystem::path();
    if (!windowSize.empty()) engine::WindowSettings::ParseSize(windowSize, options.width, options.height);
    options.sizeGiven = !windowSize.empty();
    options.fullscreenGiven = cli.count("--fullscreen") > 0;
    if (cli.count("--screenshot") > 0) {
        options.screenshot = screenshot;
        // 60 frames at 1/60 s make that second. An explicit --frames 0 is kept, because only a
        // negative count is replaced.
        if (options.frames < 0) options.frames = 60;  // a screenshot of the first second unless told
    }
    // Resolved before the validation branch, which needs the folder as much as the game does.
    if (options.assets.empty()) options.assets = engine::AssetDatabase::LocateDefaultRoot(argv[0]);
    engine::Log::Debug("assets from " + options.assets.string());

    // Validation returns before any session or host exists, so it needs no window and ignores the
    // recording and report options.
    if (validate->count() > 0) {
        std::vector<std::filesystem::path> files;
        // Empty names are dropped. A bare --validate therefore passes an empty list, which stands
        // for every shipped asset.
        for (const auto& f : validateFiles)
            if (!f.empty()) files.emplace_back(f);
        const tools::ValidationReport report = tools::ValidateAssets(options.assets, files);
        for (const auto& problem : report.problems) std::cout << problem << "\n";
        std::cout << report.filesChecked << " files checked, " << report.problems.size() << " problems\n";
        return report.ok() ? 0 : 1;
    }

    // An empty name is passed on, to be refused with a reason rather than quietly ignored.
    if (cli.count("--record") > 0) session.record = recordPath;
    if (cli.count("--replay") > 0) session.replay = replayPath;
    if (cli.count("--report") > 0) session.report = reportPath;
    const bool memoryReport = cli.count("--memory-report") > 0;
    // The path is tried before the game starts, so a bad one fails at once and not after a long
    // run whose figures would then be lost.
    if (memoryReport) {
        std::string error;
        if (!engine::OutputFile::CanWrite(memoryReportPath, error)) {
            engine::Log::Error("cannot write the memory report: " + error);
            return 1;
        }
    }
    // The session options are moved from here, so everything that fills them has to come earlier.
    tools::AutoplaySession autoplay(std::move(session));
    // Tells explicit choices from defaults, since a replay supplies its own seed, scene and window
    // size unless they were given. The frame flag comes from the command line, so it stays false
    // when the 60 frames were set for a screenshot.
    const tools::GivenOptions given{cli.count("--seed") > 0, cli.count("--scene") > 0, cli.count("--window") > 0,
                                    cli.count("--frames") > 0};
    if (!autoplay.Prepare(options, given)) return 1;

    tools::GameHost host(options);
    if (!host.Start()) return 1;
    if (!autoplay.Attach(host)) return 1;
    // The body is empty because Frame() does the work of a frame and its result says whether to go
    // on.
    while (host.Frame()) {
    }
    bool written = autoplay.Finish(host);  // the managers are still up: the report reads them
    if (memoryReport) {
        // Taken while the scene and its systems are still up, before anything is unloaded.
        std::string error;
        if (!engine::OutputFile::Write(memoryReportPath, engine::MemoryReport::Take().ToJson(), error)) {
            engine::Log::Error("cannot write the memory report: " + error);
            // No early return here: the host still has to be stopped, and the failure shows up in
            // the exit code instead.
            written = false;
        }
    }
    host.Stop();
    // Every file asked for on the command line was written, or the run failed.
    return written && host.ScreenshotDone() ? 0 : 1;
}
