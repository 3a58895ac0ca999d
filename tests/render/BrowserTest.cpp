#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"

#include <cstdlib>
#include <string>

namespace {

using engine::Browser;

// The address is a std::string so that it can hold a NUL byte. The case with an explicit length of
// 22 needs this: 20 characters of address, the NUL and an x. Built without the length it would end
// at the NUL and become an ordinary address.
struct UrlCase {
    std::string url;
    bool opens;
};

const UrlCase kUrls[] = {
    {"http://example.com", true},
    {"https://example.com/store?id=12#top", true},
    {"HTTPS://Example.COM/Path", true},
    {"hTTp://example.com:8080/", true},
    {"https://[2001:db8::1]:443/x", true},
    {"https://example.com", true},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"ftp://example.com/file", false},
    {"mailto:someone@example.com", false},
    {"", false},
    {"https://", false},
    {"https:///path-without-host", false},
    {"https://exa mple.com", false},
    {" https://example.com", false},
    {"https://example.com/a b", false},
    {"https://example.com/\nSet-Cookie", false},
    {"https://example.com\t", false},
    {std::string("https://example.com/\0x", 22), false},
    {"https://example.com@evil.example/", false},
    {"https://evil.example\\@example.com", false},
    {"https://example.com:port/", false},
    {"httpx://example.com", false},
    {"https:example.com", false},
    {"//example.com", false},
    {"https://caf\xc3\xa9.example/", false},
};

class BrowserTest : public ::testing::Test {
protected:
    BrowserTest() {
        Browser::RecordInsteadOfOpening();
        Browser::ClearRecorded();
    }
    // Openers set by a test may refer to its local variables, so none may stay installed after it.
    ~BrowserTest() override {
        Browser::SetOpener({});
        Browser::ClearRecorded();
    }
};

TEST_F(BrowserTest, OpensOnlyWebAddresses) {
    for (const UrlCase& c : kUrls) {
        SCOPED_TRACE(c.url);
        // The record outlives each pass of the loop, so without this an earlier accepted address
        // would show up in the next case.
        Browser::ClearRecorded();
        engine::LogCapture log;
        engine::Log::SetQuiet(true);
        EXPECT_EQ(Browser::OpenURL(c.url), c.opens);
        engine::Log::SetQuiet(false);
        if (c.opens) {
            // The address is passed on exactly as given, with its capitals kept.
            EXPECT_EQ(Browser::recorded(), (std::vector<std::string>{c.url}));
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        } else {
            EXPECT_TRUE(Browser::recorded().empty());
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        }
    }
}

TEST_F(BrowserTest, RefusalLogsAPrintableLine) {
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    Browser::OpenURL("javascript:x\n\x1b[2J");
    engine::Log::SetQuiet(false);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0].message;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    // Control characters are written as escapes: the newline turns into the four characters \x0a,
    // so the refusal stays on one log line.
    EXPECT_NE(line.find("javascript:x\\x0a"), std::string::npos) << line;
}

TEST_F(BrowserTest, AnOpenerThatFailsIsReported) {
    std::vector<std::string> seen;
    // Replaces the fixture's recorder. Its false return must come back from OpenURL as the result.
    Browser::SetOpener([&](const std::string& url) {
        seen.push_back(url);
        return false;
    });
    EXPECT_FALSE(Browser::OpenURL("https://example.com"));
    EXPECT_EQ(seen, (std::vector<std::string>{"https://example.com"}));
}

}  // namespace

#if defined(__unix__) && !defined(__APPLE__)
// SDL says it opened the address even when there is no xdg-open to start a browser with.
TEST(BrowserWithoutOpener, NoXdgOpenIsAFailure) {
    engine::LogCapture log;
    Browser::SetOpener({});
    const char* old = std::getenv("PATH");
    // Copied because the setenv call below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("PATH", "/nonexistent-folder", 1);
    engine::Log::SetQuiet(true);
    const bool opened = Browser::OpenURL("https://example.com");
    engine::Log::SetQuiet(false);
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(log.Contains("xdg-open", engine::LogLevel::Warning));
}
#endif
