/*
 * Boots engine worlds inside the test process and checks what start-up leaves behind: the saved
 * key-value store, the loading bar with its scene change, the cached singleton and the picture
 * settings chosen by memory size. The launch tests share nothing but a file path, so what one boot
 * hands to the next passes through disk. The bar tests reach SplashManager through Singleton after
 * one frame, or let the boot scene run by itself, and then step the world until the active scene
 * changes. The last test builds a new world for each memory size and reads the settings back from
 * the platform state.
 */
#include <gtest/gtest.h>


#include "content/Scenes.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/camera/Camera.h"
#include "park/core/GameConstants.h"
#include "park/core/QualityChecks.h"
#include "park/core/SplashManager.h"
#include "support/TempDir.h"

namespace {
// Stands for one whole launch: the world is built on the given store file, runs for some seconds,
// is told to quit and is destroyed on return. A caller may therefore open the same file
// afterwards.
void BootOnce(const std::string& storePath, double seconds) {
    engine::World world({.storePath = storePath});
    RegisterScenes(world);
    world.LoadSceneNow(content::kBootScene);
    world.RunFor(seconds);
    world.RaiseQuit();
}
}  // namespace

TEST(Splash, FirstLaunchWipesTheStoreAndLaterLaunchesKeepIt) {
    TempDir dir;
    std::string path = dir.Path() + "/prefs.kv";
    {
        // The inner scope ends this store before the boot opens the same path.
        engine::KeyValueStore stale(path);
        stale.SetInt("dollar", 500);  // left by an earlier install
        ASSERT_TRUE(stale.Save());
    }
    BootOnce(path, 0.5);
    {
        engine::KeyValueStore after(path);
        ASSERT_TRUE(after.Load());
        // The file written above has no isFirstStart key, so this boot counts as a first launch
        // although a file exists. Afterwards the marker reads 1 and the old 500 is gone.
        EXPECT_EQ(after.GetInt("isFirstStart"), 1);
        EXPECT_FALSE(after.HasKey("dollar"));
        after.SetInt("dollar", 35);
        ASSERT_TRUE(after.Save());
    }
    // This boot finds the marker at 1, so the 35 must survive it.
    BootOnce(path, 0.5);
    engine::KeyValueStore again(path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetInt("dollar"), 35);
}

TEST(Splash, BarFillsByATenthAndTheGameSceneIsRequestedOnce) {
    engine::World world;
    RegisterScenes(world);
    world.LoadSceneNow(content::kBootScene);
    world.Step();
    SplashManager* splash = Singleton<SplashManager>::GetInstance();
    ASSERT_NE(splash, nullptr);
    engine::LogCapture log;
    splash->LoadNextScene();
    // The loop's && stops before the increment once the scene has changed, so frames equals the
    // number of steps run. If the park never came it would end at 601.
    int frames = 0;
    while (world.ActiveSceneIndex() == content::kBootScene && frames++ < 600) world.Step();
    EXPECT_EQ(world.ActiveSceneIndex(), content::kParkScene);
    EXPECT_EQ(frames, 60);  // ten steps of 0.1 s
    std::vector<std::string> labels;
    // A label logged several times in a row is kept once, so the comparison covers the order of
    // the percentages and not how often each is logged.
    for (const auto& line : log.Lines())
        if (line.tag == "splash" && (labels.empty() || labels.back() != line.text)) labels.push_back(line.text);
    std::vector<std::string> expected;
    for (int p = 10; p <= 100; p += 10) expected.push_back("loading " + std::to_string(p) + "%");
    EXPECT_EQ(labels, expected);
}

TEST(Splash, TwoLoadRequestsStillLoadTheGameSceneOnce) {
    engine::World world;
    int parkBuilds = 0;
    world.RegisterScene(content::kBootScene, "Splash", content::BuildBootScene);
    world.RegisterScene(content::kParkScene, "Park", [&](engine::World& w) {
        ++parkBuilds;
        w.CreateObject("Park");
    });
    world.LoadSceneNow(content::kBootScene);
    world.Step();
    SplashManager* splash = Singleton<SplashManager>::GetInstance();
    splash->LoadNextScene();
    splash->LoadNextScene();
    // One bar takes 1 s, so 3 s also leaves room for a second load to show up in parkBuilds.
    world.RunFor(3.0);
    EXPECT_EQ(parkBuilds, 1);
}

TEST(Splash, BootSceneLoadsTheParkAfterTheLoaderDelayAndTheBar) {
    engine::World world;
    engine::LogCapture log;
    RegisterScenes(world);
    world.LoadSceneNow(content::kBootScene);
    // The two runs bracket 2 s, from 1.95 to 2.05. The bar takes 1 s of that, the loader delay the
    // rest.
    world.RunFor(1.95);
    EXPECT_EQ(world.ActiveSceneIndex(), content::kBootScene);
    world.RunFor(0.1);
    EXPECT_EQ(world.ActiveSceneIndex(), content::kParkScene);
    EXPECT_TRUE(log.Contains("loading 100%"));
}

TEST(Singleton, FindsTheInstanceDestroysASecondCopyAndSearchesAgainAfterASceneChange) {
    engine::World world;
    world.RegisterScene(0, "A", [](engine::World& w) { w.CreateObject("Splash")->AddComponent<SplashManager>(); });
    world.LoadSceneNow(0);
    // A handle turns false when its object is destroyed, which a raw pointer could not show after
    // the reload below.
    engine::Handle<SplashManager> first(Singleton<SplashManager>::GetInstance());
    ASSERT_TRUE(first);
    EXPECT_EQ(Singleton<SplashManager>::GetInstance(), first.Get());
    world.LoadSceneNow(0);  // the old one is destroyed with its scene
    EXPECT_FALSE(first);
    engine::Handle<SplashManager> second(Singleton<SplashManager>::GetInstance());
    ASSERT_TRUE(second);
    // A copy created earlier than the cached one is found first and destroyed.
    world.RegisterScene(1, "B", [](engine::World& w) {
        w.CreateObject("Early")->AddComponent<SplashManager>();
        w.CreateObject("Late")->AddComponent<SplashManager>();
    });
    world.LoadSceneNow(1);
    SplashManager* cached = Singleton<SplashManager>::GetInstance();
    EXPECT_EQ(cached->gameObject()->name, "Early");
    engine::Handle<SplashManager> early(cached);
    // The next lookup finds "Late", sees that it is not the cached instance, destroys it and still
    // returns the cached one.
    world.Find("Early")->SetActive(false);  // the search now finds "Late" first
    EXPECT_EQ(Singleton<SplashManager>::GetInstance(), cached);
    world.Step();
    // The object "Late" is still found, and only its component is gone.
    EXPECT_EQ(world.Find("Late")->GetComponent<SplashManager>(), nullptr);
    EXPECT_TRUE(early);
}

TEST(QualityChecks, MemoryBandsSetTextureLightsResolutionAndAspect) {
    struct Case {
        int memory;
        bool withCamera;
        int mipmap, lights, width, height;
        float aspect;
    };
    // A ratio that differs from 16:9, so a camera left alone can be told from one that was set.
    const float untouched = 1.5f;
    std::vector<Case> cases{
        {1024, true, 0, 4, 1920, 1080, untouched},
        {1100, true, 3, 0, 1344, 756, 1.7777778f},
        {1100, false, 3, 0, 1344, 756, untouched},
        {1200, true, 2, 0, 1920, 1080, untouched},
        {2048, true, 2, 0, 1920, 1080, untouched},
        {4096, true, 0, 4, 1920, 1080, untouched},
    };
    for (const Case& c : cases) {
        engine::World world;
        // The memory size is in place before QualityChecks is added and runs its first frame.
        engine::Platform().device.systemMemoryMB = c.memory;
        engine::SceneObject* root = world.CreateObject("Quality");
        engine::Camera* camera = nullptr;
        // Only a camera below the component's own object is adjusted. At 1100 MB the child camera
        // gets 1344 / 756 = 1.7777778, while the one elsewhere keeps 1.5.
        if (c.withCamera) camera = world.CreateObject("Cam", root)->AddComponent<engine::Camera>();
        else camera = world.CreateObject("Elsewhere")->AddComponent<engine::Camera>();
        camera->aspect = untouched;
        root->AddComponent<QualityChecks>();
        world.Step();
        const engine::PlatformState& p = engine::Platform();
        EXPECT_EQ(p.quality.globalTextureMipmapLimit, c.mipmap) << c.memory;
        EXPECT_EQ(p.quality.pixelLightCount, c.lights) << c.memory;
        EXPECT_EQ(p.screen.width, c.width) << c.memory;
        EXPECT_EQ(p.screen.height, c.height) << c.memory;
        EXPECT_FLOAT_EQ(camera->aspect, c.aspect) << c.memory << (c.withCamera ? "" : " (camera elsewhere)");
    }
}

