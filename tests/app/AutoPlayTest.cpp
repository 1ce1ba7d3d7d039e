// The whole game from an empty store, played by the scripted player through the stick, the drive
// control and the buttons on screen: the first boat level, the onboarding, serving, collecting,
// the segments in order and more boat levels; every frame keeps the visitors in their places and
// the money conserved. A second run is killed at a random frame and carries on from its store.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "app/AutoPlayer.h"
#include "app/Runner.h"
#include "app/PlayChecks.h"
#include "content/Scenes.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "support/TempDir.h"

namespace {

constexpr double kBudgetSeconds = 1500.0;  // simulated; the player needs about 1050

// One launch of the game on `storePath`, from the boot scene as a device starts it.
struct Session {
    engine::World world;
    AutoPlayer player{world};
    MoneyLedger ledger;
    int brokenFrames = 0;
    std::string firstProblem;

    Session(const std::string& storePath, uint64_t seed) : world({.seed = seed, .storePath = storePath}) {
        RegisterScenes(world);
        world.LoadSceneNow(0);
    }

    [[nodiscard]] double Seconds() const { return engine::Clock::ToSeconds(world.clock.realTicks); }

    void Frame() {
        player.Act();
        world.Step();
        player.Observe();
        const ParkManager* park = ParkManager::instance.Get();
        if (park == nullptr) return;
        std::string problems = VisitorPlaceProblems(world, *park) + ledger.Check(world);
        if (problems.empty()) return;
        if (brokenFrames++ == 0) firstProblem = "at " + std::to_string(Seconds()) + " s: " + problems;
    }

    /// Plays until `done` holds or the run reaches `seconds`; true if it held.
    bool PlayUntil(const std::function<bool()>& done, double seconds) {
        while (Seconds() < seconds && !done()) Frame();
        return done();
    }
};

struct Progress {
    int segments = 0;
    int levels = 0;  // boat levels finished
};

Progress Saved() { return {GameConstants::GetUnlockedSegments(), GameConstants::GetLevelNoUnlock()}; }

bool GoalsMet() {
    const Progress p = Saved();
    return p.segments >= 4 && p.levels >= 2 && engine::Prefs::GetString("OnboardingStep", "") == "OnboardingEnd";
}

}  // namespace

TEST(AutoPlay, FromAnEmptyStoreTheScriptedPlayerEndsTheOnboardingBuysFourSegmentsAndFinishesTwoBoatLevels) {
    TempDir dir;
    Session run(dir.Path() + "/prefs.kv", 7);
    ASSERT_TRUE(run.PlayUntil(GoalsMet, kBudgetSeconds))
        << "segments " << Saved().segments << ", levels " << Saved().levels << " at " << run.Seconds() << " s";
    EXPECT_EQ(run.brokenFrames, 0) << run.firstProblem;

    const AutoPlayer::Economy& economy = run.player.Record();
    ASSERT_GE(economy.segments.size(), 4u);
    for (size_t i = 0; i < economy.segments.size(); ++i) EXPECT_EQ(economy.segments[i].number, static_cast<int>(i) + 1);
    ASSERT_GE(economy.levels.size(), 2u);
    EXPECT_LT(economy.levels[0].seconds, economy.segments[0].seconds) << "the first boat level comes first";
    EXPECT_GT(economy.gates, 0);
    EXPECT_GT(economy.rides, 0);
    EXPECT_GT(economy.rewards, 0) << "boat levels pay onto the reward pile";
}

TEST(AutoPlay, KilledAtARandomFrameTheGameCarriesOnFromItsLastWriteAndStillGetsThere) {
    TempDir dir;
    const std::string store = dir.Path() + "/prefs.kv";
    double killAt = 0.0;
    Progress beforeLastWrite;
    {
        Session first(store, 11);
        killAt = engine::Random::Range(60.0f, 900.0f);  // the run's own seeded source
        // Changes older than a second are on disk by the kill.
        first.PlayUntil([] { return false; }, killAt - 1.5);
        beforeLastWrite = Saved();
        first.PlayUntil([] { return false; }, killAt);
        EXPECT_EQ(first.brokenFrames, 0) << first.firstProblem;
    }  // killed: the world goes without quit, so nothing more is written

    Session second(store, 12);
    ASSERT_EQ(second.world.Store().LastLoad(), engine::KeyValueStore::LoadResult::Loaded);
    const Progress reloaded = Saved();
    EXPECT_GE(reloaded.segments, beforeLastWrite.segments) << "killed at " << killAt << " s";
    EXPECT_GE(reloaded.levels, beforeLastWrite.levels) << "killed at " << killAt << " s";
    ASSERT_TRUE(second.PlayUntil(GoalsMet, kBudgetSeconds))
        << "killed at " << killAt << " s; segments " << Saved().segments << ", levels " << Saved().levels;
    EXPECT_EQ(second.brokenFrames, 0) << second.firstProblem;
}

TEST(AutoPlayRunner, TheOptionTakesNoValueAndTheRunPrintsTheSegmentTheLevelAndTheEconomyTable) {
    TempDir dir;
    const std::string save = dir.Path() + "/prefs.kv";
    const char* args[] = {"parkgame", "--autoplay", "--seconds", "200", "--save", save.c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(RunMain(static_cast<int>(std::size(args)), const_cast<char**>(args), out, err), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find(" segment=0 boat-level=1 "), std::string::npos) << "the status line during the first level";
    EXPECT_NE(text.find("\neconomy: boat level 1 finished at "), std::string::npos);
    for (const char* source : {"gates", "rides", "piles", "rewards"})
        EXPECT_NE(text.find(std::string("\neconomy: earned from ") + source + " $"), std::string::npos) << source;
    EXPECT_NE(text.find("\nchecks: 0 frames broke an invariant\n"), std::string::npos);

    std::ostringstream help, none;
    const char* helpArgs[] = {"parkgame", "--help"};
    RunMain(2, const_cast<char**>(helpArgs), help, none);
    EXPECT_NE(help.str().find("  --autoplay    a scripted player plays"), std::string::npos);
}
