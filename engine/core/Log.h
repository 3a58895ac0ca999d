#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Cuts text that came from outside (a file, the command line) before a message repeats it: at most
// `keep` bytes, then a marker saying how much was left out.
std::string ShownInput(std::string_view text, size_t keep = 80);

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The debug log. A line longer than kMaxLineBytes is cut (with a marker), whatever it quotes.
// Lines go to stderr (from the minimum level up) and to every
// capture that is open, so tests can assert on what was reported.
class Log {
public:
    static constexpr size_t kMaxLineBytes = 4096;
    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Lines below this level are not printed (captures still see them).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Silence stderr entirely (tests that provoke errors on purpose).
    static void SetQuiet(bool quiet);
    // Number of Error lines written since start (or the last reset).
    static int ErrorCount();
    static void ResetCounts();
};

struct LogLine {
    LogLevel level;
    std::string message;
};

// Records every line written while it is alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    bool Contains(std::string_view text, LogLevel atLeast = LogLevel::Debug) const;
    int Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> _lines;
};

}  // namespace engine
