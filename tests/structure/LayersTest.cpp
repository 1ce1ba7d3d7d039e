// The layers hold: every project include points down the direction
// engine <- sdk <- game (park, boat, services) <- content <- app, and the advertising side's
// headers know nothing of the park, which reaches the manager through its narrow front only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int> kRank = {
    {"engine", 0}, {"sdk", 1}, {"park", 2}, {"boat", 2}, {"services", 2}, {"content", 3}, {"app", 4},
};

// The only advertising-side headers that park and boat code may include.
const std::vector<std::string> kAdvertisingFront = {"services/Advertising.h", "services/Singleton.h"};

struct Include {
    std::string file;  // relative to the source root
    int line = 0;
    std::string target;
};

std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

std::vector<Include> ProjectIncludes(const fs::path& root) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*\"([^\"]+)\")");
    std::vector<Include> out;
    for (const auto& [folder, rank] : kRank) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(entry.path());
            std::string text;
            int line = 0;
            std::smatch m;
            while (std::getline(in, text)) {
                ++line;
                if (std::regex_search(text, m, kInclude))
                    out.push_back({fs::relative(entry.path(), root).generic_string(), line, m[1].str()});
            }
        }
    }
    return out;
}

std::string Where(const Include& inc) { return inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target; }

}  // namespace

TEST(Layers, EveryIncludePointsDownTheLayers) {
    const std::vector<Include> includes = ProjectIncludes(PARKGAME_SOURCE_DIR);
    ASSERT_GT(includes.size(), 500u) << "the source tree was not found under " << PARKGAME_SOURCE_DIR;
    std::vector<std::string> wrong;
    for (const Include& inc : includes) {
        const auto target = kRank.find(TopFolder(inc.target));
        if (target == kRank.end()) continue;  // a file next to the includer
        if (target->second > kRank.at(TopFolder(inc.file))) wrong.push_back(Where(inc));
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST(Layers, AdvertisingHeadersIncludeNoParkOrBoatHeaderAndTheParkUsesOnlyItsFront) {
    std::vector<std::string> wrong;
    for (const Include& inc : ProjectIncludes(PARKGAME_SOURCE_DIR)) {
        const std::string from = TopFolder(inc.file);
        const std::string to = TopFolder(inc.target);
        const bool header = inc.file.ends_with(".h");
        if (from == "services" && header && (to == "park" || to == "boat")) wrong.push_back(Where(inc));
        if ((from == "park" || from == "boat") && to == "services" &&
            std::find(kAdvertisingFront.begin(), kAdvertisingFront.end(), inc.target) == kAdvertisingFront.end())
            wrong.push_back(Where(inc));
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}
