/*
 * Each log call becomes one LogLine, which goes to the active captures first and then, unless held
 * back, to the sink or stderr. The level functions all pass through Write. Captures form a chain
 * that starts at gCapture and runs outward through outer; constructing one pushes it and
 * destroying it pops it.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
std::function<void(const LogLine&)> gSink;
LogCapture* gCapture = nullptr;
bool gQuiet = false;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view tag, std::string_view text) {
    LogLine line{level, std::string(tag), std::string(text)};
    // Every nested capture gets its copy before the checks below, so neither quiet mode nor the
    // sink changes what is recorded.
    for (LogCapture* c = gCapture; c != nullptr; c = c->outer) c->lines.push_back(line);
    if (gCapture != nullptr && gCapture->silent) return;
    if (gQuiet && level == LogLevel::Info) return;
    if (gSink) {
        gSink(line);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", LevelName(level), line.tag.c_str(), line.text.c_str());
}
void Info(std::string_view tag, std::string_view text) { Write(LogLevel::Info, tag, text); }
void Warning(std::string_view tag, std::string_view text) { Write(LogLevel::Warning, tag, text); }
void Error(std::string_view tag, std::string_view text) { Write(LogLevel::Error, tag, text); }
void SetSink(std::function<void(const LogLine&)> sink) { gSink = std::move(sink); }
void SetQuiet(bool quiet) { gQuiet = quiet; }
}  // namespace Log

LogCapture::LogCapture() : outer(gCapture) { gCapture = this; }
// Captures must end in reverse order of creation, or gCapture would be left pointing at a
// destroyed one.
LogCapture::~LogCapture() { gCapture = outer; }

bool LogCapture::Contains(std::string_view needle, LogLevel level) const {
    for (const LogLine& l : lines) {
        // Relies on the enumerators rising in severity: asking for Warning skips Info but still
        // searches Error.
        if (l.level < level) continue;
        if (l.tag.find(needle) != std::string::npos || l.text.find(needle) != std::string::npos)
            return true;
    }
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const LogLine& l : lines) n += (l.level == level) ? 1 : 0;
    return n;
}

}  // namespace engine
