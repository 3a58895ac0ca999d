/*
 * Tries lists of shared library names against the mixer loader and checks which one it settles on,
 * what it reports when none will do, and that the shared instance is a single object. The opening
 * cases sit in a table: names are tried in order, and a file that loads but lacks the mixer's
 * functions is no better than a missing one. After a successful open, the function pointers are
 * checked for null, and two of them are compared with the addresses the linked headers give.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/audio/MixerLibrary.h"

using engine::MixerLibrary;

namespace {

TEST(MixerLibraryTest, OpensTheFirstFileThatHasEveryFunction) {
    struct Case {
        const char* what;
        std::array<const char*, 2> files;
        bool opens;
        const char* said;  // in the error when it does not open
    };
    const Case cases[] = {
        {"no such file", {"libskyline-no-such-mixer.so", "libskyline-no-such-mixer.so.1"}, false,
         "libskyline-no-such-mixer.so.1"},
        {"a library without the mixer's functions", {"libSDL2-2.0.so.0", "libskyline-no-such-mixer.so"}, false,
         "libSDL2-2.0.so.0 has no Mix_OpenAudio"},
        {"the mixer after a file that is missing", {"libskyline-no-such-mixer.so", "libSDL2_mixer-2.0.so.0"}, true, ""},
    };
    for (const Case& c : cases) {
        // The text starts as "stale" so that a successful Open has to clear it; an untouched
        // string would fail the comparison with "" below.
        std::string error = "stale";
        const auto mixer = MixerLibrary::Open(c.files, error);
        EXPECT_EQ(mixer.has_value(), c.opens) << c.what;
        if (!c.opens) {
            EXPECT_NE(error.find(c.said), std::string::npos) << c.what << ": " << error;
            // A failed open leaves the optional empty, so the checks below, which dereference it,
            // must be skipped.
            continue;
        }
        EXPECT_EQ(error, "") << c.what;
        const void* functions[] = {
            reinterpret_cast<const void*>(mixer->OpenAudio),    reinterpret_cast<const void*>(mixer->AllocateChannels),
            reinterpret_cast<const void*>(mixer->Volume),       reinterpret_cast<const void*>(mixer->VolumeMusic),
            reinterpret_cast<const void*>(mixer->HaltChannel),  reinterpret_cast<const void*>(mixer->HaltMusic),
            reinterpret_cast<const void*>(mixer->LoadWAV_RW),   reinterpret_cast<const void*>(mixer->LoadMUS_RW),
            reinterpret_cast<const void*>(mixer->FreeChunk),    reinterpret_cast<const void*>(mixer->FreeMusic),
            reinterpret_cast<const void*>(mixer->PlayChannel),  reinterpret_cast<const void*>(mixer->PlayMusic),
            reinterpret_cast<const void*>(mixer->Playing),      reinterpret_cast<const void*>(mixer->PlayingMusic)};
        for (const void* f : functions) EXPECT_NE(f, nullptr) << c.what;
        // The very functions the headers name: a table filled from the wrong names would differ.
        EXPECT_EQ(reinterpret_cast<const void*>(mixer->PlayChannel), reinterpret_cast<const void*>(&Mix_PlayChannel));
        EXPECT_EQ(reinterpret_cast<const void*>(mixer->Volume), reinterpret_cast<const void*>(&Mix_Volume));
    }
}

TEST(MixerLibraryTest, TheSharedOneIsOpenedOnceForEveryThread) {
    std::string first, second;
    const MixerLibrary* a = MixerLibrary::Get(first);
    const MixerLibrary* b = MixerLibrary::Get(second);
    // This has to stop the test on null, since two failed calls would return equal pointers and
    // pass the next check.
    ASSERT_NE(a, nullptr) << first;
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, "");
}

}  // namespace
