// Saved progress has one door: outside the saved-progress layer no game or content source reads
// or writes the key-value store, and none moves the money balance past its verbs. The runner
// sets the store up (its file, its final write) and names no key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kGameFolders = {"park", "boat", "services", "content"};
const std::vector<std::string> kSavedProgress = {"park/core/GameConstants.h", "park/core/GameConstants.cpp"};

// Every line of a source in `folders`, outside the saved-progress layer, that contains one of
// `needles`; `filesRead` counts the sources looked at.
std::vector<std::string> LinesUsing(const std::vector<std::string>& folders, const std::vector<std::string>& needles,
                                    int& filesRead) {
    const fs::path root = PARKGAME_SOURCE_DIR;
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            if (std::find(kSavedProgress.begin(), kSavedProgress.end(), file) != kSavedProgress.end()) continue;
            ++filesRead;
            std::ifstream in(entry.path());
            std::string text;
            for (int line = 1; std::getline(in, text); ++line)
                for (const std::string& needle : needles)
                    if (text.find(needle) != std::string::npos) found.push_back(file + ":" + std::to_string(line));
        }
    }
    return found;
}

}  // namespace

TEST(SavedKeys, OnlyTheSavedProgressLayerReachesTheStore) {
    int files = 0;
    std::vector<std::string> found = LinesUsing(kGameFolders, {"engine/Prefs.h", "Prefs::", "Store()"}, files);
    ASSERT_GT(files, 100) << "the source tree was not found under " << PARKGAME_SOURCE_DIR;
    const std::vector<std::string> runner = LinesUsing({"app"}, {"engine/Prefs.h", "Prefs::"}, files);
    found.insert(found.end(), runner.begin(), runner.end());
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(SavedKeys, TheBalanceMovesOnlyThroughCreditsAndPayments) {
    int files = 0;
    const std::vector<std::string> found =
        LinesUsing({"park", "boat", "services", "content", "app"}, {"IncrementMoney(", "DecrementMoney("}, files);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}
