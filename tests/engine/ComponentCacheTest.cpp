/*
 * Checks that a component cache asked about different scene objects gives the same answers as a
 * direct lookup: on repeated hits, a switch of object, null, a late addition and a destroyed
 * object. The lookups share one cache, so their order matters: each one meets whatever the
 * previous lookup left remembered.
 */
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/ComponentCache.h"
#include "engine/World.h"

namespace {

TEST(ComponentCache, FindsWhatGetComponentFindsOnEachObjectItIsAskedAbout) {
    engine::World world;
    engine::SceneObject* first = world.CreateObject("First");
    engine::SceneObject* second = world.CreateObject("Second");
    first->AddComponent<engine::AudioSource>();
    engine::Animator* firstAnimator = first->AddComponent<engine::Animator>();
    engine::Animator* secondAnimator = second->AddComponent<engine::Animator>();
    engine::SceneObject* bare = world.CreateObject("Bare");

    engine::ComponentCache<engine::Animator> cache;
    EXPECT_EQ(cache.Of(first), firstAnimator);
    EXPECT_EQ(cache.Of(first), firstAnimator);
    EXPECT_EQ(cache.Of(second), secondAnimator);
    EXPECT_EQ(cache.Of(nullptr), nullptr);
    EXPECT_EQ(cache.Of(bare), nullptr);
    engine::Animator* late = bare->AddComponent<engine::Animator>();
    EXPECT_EQ(cache.Of(bare), late) << "a miss is searched again";

    // The destroyed object is asked about before Step, and afterwards only the surviving one is
    // looked up.
    engine::Destroy(second);
    EXPECT_EQ(cache.Of(second), nullptr) << "an object being destroyed has nothing to find";
    world.Step();
    EXPECT_EQ(cache.Of(first), firstAnimator);
}

}  // namespace
