#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/World.h"

using engine::Quat;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using engine::World;

namespace {

// World values by a walk up the parents through the local values alone, as they were computed
// before any caching.
Vec3 WalkedPosition(const Transform& t) {
    return t.Parent() == nullptr ? Vec3(t.localPosition) : t.Parent()->TransformPoint(t.localPosition);
}
Quat WalkedRotation(const Transform& t) {
    return t.Parent() == nullptr ? Quat(t.localRotation) : WalkedRotation(*t.Parent()) * t.localRotation;
}
Vec3 WalkedScale(const Transform& t) {
    return t.Parent() == nullptr ? Vec3(t.localScale) : engine::Scale(WalkedScale(*t.Parent()), t.localScale);
}

struct Change {
    const char* name;
    std::function<void(Transform& t, Transform& other, engine::Rng& rng)> apply;
};

Vec3 AnyVec(engine::Rng& rng) { return {rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f)}; }

const std::vector<Change> kChanges = {
    {"assign position", [](Transform& t, Transform&, engine::Rng& rng) { t.localPosition = AnyVec(rng); }},
    {"add to position", [](Transform& t, Transform&, engine::Rng& rng) { t.localPosition += AnyVec(rng); }},
    {"assign rotation",
     [](Transform& t, Transform&, engine::Rng& rng) { t.localRotation = Quat::Euler(0, rng.Range(0.0f, 360.0f), 30); }},
    {"rotate", [](Transform& t, Transform&, engine::Rng& rng) { t.Rotate({rng.Range(0.0f, 90.0f), 0, 0}); }},
    {"scale", [](Transform& t, Transform&, engine::Rng& rng) { t.localScale = {rng.Range(0.5f, 2.0f), 1, 2}; }},
    {"scale by", [](Transform& t, Transform&, engine::Rng& rng) { t.localScale *= rng.Range(0.5f, 2.0f); }},
    {"copy another's scale", [](Transform& t, Transform& other, engine::Rng&) { t.localScale = other.localScale; }},
    {"set world position", [](Transform& t, Transform&, engine::Rng& rng) { t.SetPosition(AnyVec(rng)); }},
    {"set world rotation",
     [](Transform& t, Transform&, engine::Rng& rng) { t.SetRotation(Quat::Euler(rng.Range(0.0f, 90.0f), 10, 0)); }},
    {"look at", [](Transform& t, Transform&, engine::Rng& rng) { t.LookAt(AnyVec(rng) * 10.0f); }},
    {"re-parent keeping the world pose", [](Transform& t, Transform& other, engine::Rng&) { t.SetParent(&other); }},
    {"re-parent keeping the local pose", [](Transform& t, Transform& other, engine::Rng&) { t.SetParent(&other, false); }},
    {"make a root", [](Transform& t, Transform&, engine::Rng&) { t.SetParent(nullptr); }},
};

// Sixteen objects, each under one made before it (the first a root), at random positions.
std::vector<SceneObject*> RandomTree(World& world, engine::Rng& rng) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 16; ++i) {
        SceneObject* parent = i == 0 ? nullptr : objects[static_cast<size_t>(rng.Range(0, i))];
        objects.push_back(world.CreateObject("O" + std::to_string(i), parent));
        objects.back()->transform().localPosition = AnyVec(rng);
    }
    return objects;
}

}  // namespace

// A tree of objects changed at random, one change at a time, in every way a local value or the
// parent can change: after each change every object's world values are bit for bit those of a
// walk up its parents, and an object's pose version moves exactly when its world values may have.
TEST(Transforms, WorldValuesMatchAWalkUpTheParentsAfterEveryChange) {
    World world;
    engine::Rng rng(4242);
    std::vector<SceneObject*> objects = RandomTree(world, rng);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint32_t> versions;
        std::vector<Vec3> positions;
        for (SceneObject* o : objects) {
            versions.push_back(o->transform().PoseVersion());
            positions.push_back(o->transform().Position());
        }
        const Change& change = kChanges[static_cast<size_t>(rng.Range(0, static_cast<int>(kChanges.size())))];
        Transform& target = objects[static_cast<size_t>(rng.Range(0, 16))]->transform();
        Transform& other = objects[static_cast<size_t>(rng.Range(0, 16))]->transform();
        change.apply(target, other, rng);
        for (size_t i = 0; i < objects.size(); ++i) {
            const Transform& t = objects[i]->transform();
            ASSERT_TRUE(SameBits(t.Position(), WalkedPosition(t))) << change.name << ", round " << round;
            ASSERT_TRUE(SameBits(t.Rotation(), WalkedRotation(t))) << change.name << ", round " << round;
            ASSERT_TRUE(SameBits(t.LossyScale(), WalkedScale(t))) << change.name << ", round " << round;
            if (!t.IsChildOf(&target)) {
                EXPECT_EQ(t.PoseVersion(), versions[i]) << change.name << ": outside the changed subtree";
            }
            if (!SameBits(t.Position(), positions[i])) {
                EXPECT_NE(t.PoseVersion(), versions[i]) << change.name << ": moved without a new version";
            }
        }
    }
}

// The same, with only some objects read between changes, so parts of the tree stay stale while
// others are made current again under them: whenever an object is read, its world values are a
// walk's, and its pose version has moved if its position has since it was last read.
TEST(Transforms, WorldValuesMatchAWalkWhenOnlySomeObjectsAreRead) {
    World world;
    engine::Rng rng(977);
    std::vector<SceneObject*> objects = RandomTree(world, rng);
    std::vector<uint32_t> versions(objects.size());
    std::vector<Vec3> positions(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        versions[i] = objects[i]->transform().PoseVersion();
        positions[i] = objects[i]->transform().Position();
    }
    for (int round = 0; round < 600; ++round) {
        const Change& change = kChanges[static_cast<size_t>(rng.Range(0, static_cast<int>(kChanges.size())))];
        Transform& target = objects[static_cast<size_t>(rng.Range(0, 16))]->transform();
        Transform& other = objects[static_cast<size_t>(rng.Range(0, 16))]->transform();
        change.apply(target, other, rng);
        for (size_t i = 0; i < objects.size(); ++i) {
            if (rng.Range(0, 3) != 0) continue;  // about one in three is read
            const Transform& t = objects[i]->transform();
            ASSERT_TRUE(SameBits(t.Position(), WalkedPosition(t))) << change.name << ", round " << round;
            ASSERT_TRUE(SameBits(t.Rotation(), WalkedRotation(t))) << change.name << ", round " << round;
            if (!SameBits(t.Position(), positions[i])) {
                EXPECT_NE(t.PoseVersion(), versions[i]) << change.name << ": moved without a new version";
            }
            versions[i] = t.PoseVersion();
            positions[i] = t.Position();
        }
    }
}
