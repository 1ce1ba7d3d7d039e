/*
 * Plays the online services from a per-world script: start-up and sign-in post one delayed
 * callback each, while fetches wait in a pending list until a timed sweep or AnswerFetches takes
 * them. A successful fetch replaces the stored values, raises the completion event and then runs
 * its own callback; GetFloat reads those stored values. AnswerFromFile feeds the script by running
 * a file through the JSON reader, so its values become readable only once a later fetch is
 * answered.
 */
#include "sdk/OnlineServices.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "engine/WorldLocal.h"
#include "sdk/ServiceQueue.h"

namespace sdk {

namespace {

// Largest tick count, used as a due time the clock does not reach: a held fetch is passed over by
// timed sweeps and answered by AnswerFetches alone.
constexpr int64_t kHeld = std::numeric_limits<int64_t>::max();
using Values = std::map<std::string, float, std::less<>>;

struct PendingFetch {
    int64_t due = kHeld;  // real ticks
    ServiceCallback onDone;
};

struct OnlineState {
    OnlineScript script;
    bool signedIn = false;
    Values fetched;  // the configuration of the last answer
    std::vector<PendingFetch> pending;
    engine::Event<const ConfigResponse&> fetchCompleted;
};

engine::WorldLocal<OnlineState> state;
OnlineState& State() { return state.Value(); }

int64_t NowTicks() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->clock.realTicks : 0;
}

std::optional<ServiceError> Outcome(bool fails, const char* what) {
    if (fails) return ServiceError{what};
    return std::nullopt;
}

// Splits the pending list by due time, or takes all of it, then answers the batch in the order the
// fetches were made. With fetches due at ticks 100, 300 and kHeld and the clock at 200, a timed
// sweep answers the first and keeps two; `all` answers all three.
int AnswerWhere(bool all) {
    OnlineState& s = State();
    const int64_t now = NowTicks();
    std::vector<PendingFetch> batch, rest;
    for (PendingFetch& f : s.pending) (all || f.due <= now ? batch : rest).push_back(std::move(f));
    // The list is put back before any callback runs: a fetch started by a callback joins it for a
    // later sweep and is neither answered in this loop nor counted in the result.
    s.pending = std::move(rest);
    for (PendingFetch& f : batch) {
        OnlineState& current = State();  // a callback may have started another fetch
        if (current.script.fetchFails) {
            f.onDone(ServiceError{"the configuration could not be fetched"});
            continue;
        }
        const ConfigResponse response{current.script.origin};
        // A Default answer empties the store, so GetFloat then returns its fallbacks. The store is
        // written before the event and the callback so that both can read the new values.
        current.fetched = response.origin == ConfigOrigin::Default ? Values{} : current.script.values;
        current.fetchCompleted.Raise(response);
        f.onDone(std::nullopt);
    }
    return static_cast<int>(batch.size());
}

// A small reader for a flat JSON object: string keys, number / string / true / false / null values.
class ValuesReader {
public:
    // Holds a view, not a copy: the source text has to outlive the reader.
    explicit ValuesReader(std::string_view source) : text(source) {}

    // Returns values only when the whole text fits. A repeated numeric name keeps its last number.
    // A trailing comma is refused: for {"a":1,} the loop goes round after the comma and fails with
    // "expected a quoted name at byte 7".
    std::optional<Values> Read(std::string& error) {
        Values out;
        SkipSpace();
        if (!Take('{')) return Fail(error, "expected '{'");
        SkipSpace();
        if (!Take('}')) {
            for (;;) {
                SkipSpace();
                std::string key;
                if (!ReadString(key)) return Fail(error, "expected a quoted name");
                SkipSpace();
                if (!Take(':')) return Fail(error, "expected ':' after a name");
                SkipSpace();
                if (Peek() == '"') {
                    std::string ignored;
                    if (!ReadString(ignored)) return Fail(error, "bad text value");
                } else if (Word("true") || Word("false") || Word("null")) {
                } else {
                    float number = 0.0f;
                    if (!ReadNumber(number)) return Fail(error, "bad value of '" + key + "'");
                    out[key] = number;
                }
                SkipSpace();
                if (Take(',')) continue;
                if (Take('}')) break;
                return Fail(error, "expected ',' or '}'");
            }
        }
        SkipSpace();
        if (pos != text.size()) return Fail(error, "text after the object");
        return out;
    }

private:
    std::optional<Values> Fail(std::string& error, const std::string& what) {
        error = what + " at byte " + std::to_string(pos);
        return std::nullopt;
    }
    // Gives a zero character at the end of the text, which lets Take and Digits fail there without
    // a bounds test of their own.
    char Peek() const { return pos < text.size() ? text[pos] : '\0'; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos;
        return true;
    }
    bool Word(std::string_view w) {
        if (text.substr(pos, w.size()) != w) return false;
        pos += w.size();
        return true;
    }
    void SkipSpace() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) ++pos;
    }
    bool Digits() {
        size_t start = pos;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) ++pos;
        return pos > start;
    }
    bool ReadNumber(float& out) {
        size_t start = pos;
        Take('-');
        // A leading zero stands alone: in 01 the number ends after the 0, and Read then fails on
        // the 1 because it expects a comma or brace.
        if (!Take('0') && !Digits()) return false;
        if (Take('.') && !Digits()) return false;
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos;
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        std::string token(text.substr(start, pos - start));
        out = std::strtof(token.c_str(), nullptr);
        return true;
    }
    // Appends to `out`, so callers pass an empty string. On failure `pos` stays where reading
    // stopped, which is the byte the error message reports.
    bool ReadString(std::string& out) {
        if (!Take('"')) return false;
        while (pos < text.size()) {
            char c = text[pos++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos >= text.size()) return false;
            char e = text[pos++];
            switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    if (pos + 4 > text.size()) return false;
                    unsigned code = 0;
                    for (int i = 0; i < 4; ++i) {
                        char h = text[pos++];
                        if (!std::isxdigit(static_cast<unsigned char>(h))) return false;
                        // Each new digit moves the earlier ones up by four bits: 00E9 gives 0, 0,
                        // 14, then 14 * 16 + 9 = 233.
                        code = code * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    // Encodes one value of up to 16 bits in one, two or three bytes. 0xE9 takes the middle branch:
    // 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string_view text;
    size_t pos = 0;
};

}  // namespace

void OnlineServices::Initialize(ServiceCallback onDone) {
    const OnlineScript& script = State().script;
    // The failure flag is copied at the call, so changing the script during the delay does not
    // affect this answer. `onDone` is called untested and must hold a function.
    ServiceQueue::Post([onDone = std::move(onDone), fails = script.initializeFails] {
        onDone(Outcome(fails, "the online services could not start"));
    }, script.serviceSeconds);
}

OnlineScript& OnlineServices::Script() { return State().script; }

bool OnlineServices::AnswerFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        engine::Log::Error("remote-config", "cannot read '" + path + "'; the default configuration is used");
        return false;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) {
        engine::Log::Error("remote-config", "cannot read '" + path + "'; the default configuration is used");
        return false;
    }
    std::string error;
    std::optional<Values> values = ParseValues(contents.str(), error);
    if (!values) {
        engine::Log::Error("remote-config", "'" + path + "' is not a JSON object of named values (" + error +
                                                "); the default configuration is used");
        return false;
    }
    // Reached only after a full parse, so a bad file leaves the previous script untouched.
    OnlineScript& script = State().script;
    script.origin = ConfigOrigin::Remote;
    script.values = std::move(*values);
    engine::Log::Info("remote-config", "answers come from '" + path + "' (" + std::to_string(script.values.size()) +
                                           " numeric values)");
    return true;
}

std::optional<Values> OnlineServices::ParseValues(std::string_view text, std::string& error) {
    return ValuesReader(text).Read(error);
}

bool Authentication::IsSignedIn() {
    const OnlineState& s = State();
    return s.signedIn || s.script.signedIn;
}

void Authentication::SignInAnonymously(ServiceCallback onDone) {
    const OnlineScript& script = State().script;
    ServiceQueue::Post([onDone = std::move(onDone), fails = script.signInFails] {
        if (!fails) State().signedIn = true;
        onDone(Outcome(fails, "the anonymous sign-in failed"));
    }, script.serviceSeconds);
}

engine::Event<const ConfigResponse&>& RemoteSettings::FetchCompleted() { return State().fetchCompleted; }

bool RemoteSettings::IsInternetReachable() {
    engine::World* world = engine::World::TryCurrent();
    const bool online = world != nullptr && world->platform.device.networkReachable;
    return online && !State().script.backendUnreachable;
}

float RemoteSettings::GetFloat(const std::string& key, float fallback) {
    const Values& values = State().fetched;
    auto it = values.find(key);
    return it != values.end() ? it->second : fallback;
}

int RemoteSettings::AnswerFetches() { return AnswerWhere(true); }

int RemoteSettings::PendingFetches() { return static_cast<int>(State().pending.size()); }

void RemoteSettings::FetchValues(ServiceCallback onDone) {
    OnlineState& s = State();
    const double after = s.script.fetchSeconds;
    // A negative delay stores kHeld and posts nothing. Otherwise the due time matches that of the
    // posted call, so the fetch is due when the sweep runs. The sweep takes whatever is due, not
    // this fetch in particular, and does nothing for it if AnswerFetches came first.
    s.pending.push_back({after < 0.0 ? kHeld : NowTicks() + engine::Clock::ToTicks(after), std::move(onDone)});
    if (after >= 0.0) ServiceQueue::Post([] { AnswerWhere(false); }, after);
}

}  // namespace sdk
