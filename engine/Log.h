// The debug log: info / warning / error lines with a subsystem tag. Lines go to stderr unless a
// capture is active (tests) or the sink is replaced (the runner prefixes simulated time).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string text;
};

namespace Log {
/// Writes one line: "tag: text".
void Info(std::string_view tag, std::string_view text);
void Warning(std::string_view tag, std::string_view text);
void Error(std::string_view tag, std::string_view text);
void Write(LogLevel level, std::string_view tag, std::string_view text);
/// Replaces the output sink (null restores stderr). Captures still see every line.
void SetSink(std::function<void(const LogLine&)> sink);
/// Hides info lines from the sink (captures still see them).
void SetQuiet(bool quiet);
}  // namespace Log

/// Records every log line written while it lives; nests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    /// True if some line of at least `level` contains `needle` in its tag or text.
    bool Contains(std::string_view needle, LogLevel level = LogLevel::Info) const;
    size_t Count(LogLevel level) const;

private:
    friend void Log::Write(LogLevel, std::string_view, std::string_view);
    std::vector<LogLine> lines;
    LogCapture* outer = nullptr;
    bool silent = true;
};

}  // namespace engine
