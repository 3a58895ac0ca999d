/*
 * Log lines from the whole program go through Write, which shortens long text and then, under one
 * mutex, counts errors, copies the line to the open captures and prints it to stderr if the
 * settings allow. The shared LogState behind State() holds the counter, the settings and the list
 * of captures. A LogCapture adds its own address to that list when built and takes it out when
 * destroyed, so Write can append straight to its lines.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel minimum = LogLevel::Info;
    bool quiet = false;
    int errors = 0;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

std::string ShownInput(std::string_view text, size_t keep) {
    // The marker comes on top of keep: 100 ASCII bytes with keep 80 give 80 bytes and "...(20 more
    // bytes)".
    if (text.size() <= keep) return std::string(text);
    // Do not cut a UTF-8 sequence in two.
    size_t cut = keep;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...(" + std::to_string(text.size() - cut) + " more bytes)";
}

void Log::Write(LogLevel level, std::string_view text) {
    std::string cut;
    if (text.size() > kMaxLineBytes) cut = ShownInput(text, kMaxLineBytes);
    const std::string_view message = cut.empty() ? text : std::string_view(cut);
    LogState& state = State();
    std::lock_guard lock(state.mutex);  // the background loader logs from its worker
    // Counted before the quiet and minimum checks, so an error that is not printed still raises
    // ErrorCount.
    if (level == LogLevel::Error) ++state.errors;
    for (LogCapture* capture : state.captures) capture->_lines.push_back({level, std::string(message)});
    if (!state.quiet && level >= state.minimum)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel Log::MinimumLevel() { return State().minimum; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
int Log::ErrorCount() { return State().errors; }
void Log::ResetCounts() { State().errors = 0; }

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    auto& captures = State().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view text, LogLevel atLeast) const {
    return std::any_of(_lines.begin(), _lines.end(), [&](const LogLine& line) {
        return line.level >= atLeast && line.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                          [&](const LogLine& line) { return line.level == level; }));
}

}  // namespace engine
