// The runner's service files: --events writes what the analytics service receives as JSON
// lines, --remote-config answers the remote configuration from a file, and a file that cannot
// be used is reported while the run goes on with the default answer.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "sdk/OnlineServices.h"
#include "support/TempDir.h"

namespace {

// The output stream's text comes first and the error stream's after it, so a test can look for a
// message without knowing which stream carried it.
struct Outcome {
    int status = -1;
    std::string out;
};

// The arguments are taken by value because argv needs writable characters; the copies live until
// the run has returned.
Outcome RunParkgame(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("parkgame")};
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    Outcome o;
    o.status = RunMain(static_cast<int>(argv.size()), argv.data(), out, err);
    o.out = out.str() + err.str();
    return o;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The saved interval in the store file a run left behind, if any.
std::optional<float> SavedInterval(const std::string& savePath) {
    // Preferences are read through a world, so one is opened on the finished run's store just for
    // this look. The key test keeps a missing interval apart from a saved 0.
    engine::World world({.storePath = savePath});
    if (!engine::Prefs::HasKey("timedelay")) return std::nullopt;
    return engine::Prefs::GetFloat("timedelay");
}

}  // namespace

TEST(RunnerServices, EventsFileGetsOneValidJsonLinePerEventInTimeOrder) {
    TempDir dir;
    const std::string events = dir.Path() + "/events.jsonl";
    Outcome o = RunParkgame({"--seconds", "20", "--save", dir.Path() + "/p.kv", "--events", events});
    ASSERT_EQ(o.status, 0) << o.out;
    const std::vector<std::string> lines = ReadLines(events);
    ASSERT_FALSE(lines.empty());
    float last = 0.0f;
    for (const std::string& line : lines) {
        std::string error;
        const auto values = sdk::OnlineServices::ParseValues(line, error);
        ASSERT_TRUE(values.has_value()) << line << ": " << error;
        ASSERT_EQ(values->size(), 1u) << line;  // the time; the name is the only other member
        // Equal times are allowed, since several events can share one moment; only a step back in
        // time fails.
        EXPECT_GE(values->at("t"), last) << line;
        last = values->at("t");
        EXPECT_NE(line.find(", \"event\": \""), std::string::npos) << line;
    }
}

TEST(RunnerServices, AnEventsFileThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
    TempDir dir;
    // The event path is the temporary directory itself, which exists but cannot be opened as a
    // file for writing.
    Outcome o = RunParkgame({"--seconds", "5", "--save", dir.Path() + "/p.kv", "--events", dir.Path()});
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_NE(o.out.find("cannot open the event log '" + dir.Path() + "'"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("summary: ran"), std::string::npos);
}

TEST(RunnerServices, RemoteConfigFileAnswersTheFetchAndAnUnusableOneIsReportedAndIgnored) {
    struct Case {
        const char* name;
        const char* contents;  // null: no file at all
        std::optional<float> saved;
        const char* said;
    };
    // Only the first row yields a number above 0, so only there does the remote configuration's
    // handler save an interval: 45 is read back from the store as 45. The other rows must leave
    // the key absent, not 0, while the run still ends with status 0 and its summary.
    const Case cases[] = {
        {"values", "{\"timedelay\": 45, \"other\": \"text\"}", 45.0f, "answers come from"},
        {"malformed", "{\"timedelay\": 45", std::nullopt, "is not a JSON object of named values"},
        {"not an object", "[45]", std::nullopt, "is not a JSON object of named values"},
        {"missing", nullptr, std::nullopt, "cannot read"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string config = dir.Path() + "/remote.json", save = dir.Path() + "/p.kv";
        // A null leaves the path without a file, which is the row for a file that cannot be read.
        if (c.contents) Write(config, c.contents);
        Outcome o = RunParkgame({"--seconds", "5", "--save", save, "--remote-config", config});
        EXPECT_EQ(o.status, 0) << c.name << "\n" << o.out;
        EXPECT_NE(o.out.find(c.said), std::string::npos) << c.name << "\n" << o.out;
        EXPECT_NE(o.out.find("summary: ran"), std::string::npos) << c.name;
        EXPECT_EQ(SavedInterval(save), c.saved) << c.name;
    }
}

TEST(RunnerServices, TheFileOptionsNeedAPath) {
    for (const char* option : {"--events", "--remote-config"}) {
        // The option stands last, so nothing follows that could be taken as its value. The second
        // call passes an empty value, which must be refused with the same status 2.
        Outcome o = RunParkgame({option});
        EXPECT_EQ(o.status, 2) << option;
        EXPECT_NE(o.out.find(std::string(option) + " needs a value"), std::string::npos) << o.out;
        o = RunParkgame({option, ""});
        EXPECT_EQ(o.status, 2) << option;
    }
}
