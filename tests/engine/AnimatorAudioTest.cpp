/*
 * Drives animator, audio and particle components through a live World and checks their visible
 * state, their call records and the warnings they log. A test usually adds a component to a fresh
 * object, calls it, steps the world and reads it back, with lengths of time counted in frames of
 * 1/60 s. Where warnings matter, a LogCapture is created before the calls under test, so the
 * expected count covers those calls. Recorded animator calls are compared as text, which lets one
 * assertion cover order, names and values together.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

using engine::Animator;
using engine::AnimatorCall;
using engine::AnimatorCallKind;
using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::LogCapture;
using engine::LogLevel;
using engine::ParticleSystem;

// One object in a world running at 60 frames per second.
template <class T>
struct Single {
    // Members initialise in declaration order, so world has to stay first: object is created from
    // it and component is added to object. The two pointers are plain borrowed ones and are not
    // deleted here.
    engine::World world;
    engine::SceneObject* object = world.CreateObject("Thing");
    T* component = object->template AddComponent<T>();
};

// Turns the call record into text, oldest call first, so a whole sequence can be compared at once
// and a mismatch prints readable lines.
std::vector<std::string> Described(const Animator& a) {
    std::vector<std::string> out;
    for (const AnimatorCall& c : a.Calls()) out.push_back(engine::Describe(c));
    return out;
}

// ---------------------------------------------------------------- Animator

TEST(Animator, ParametersNeverDeclaredReadZeroAndFalseSilently) {
    Single<Animator> s;
    LogCapture log;
    EXPECT_EQ(s.component->GetInteger("State"), 0);
    EXPECT_EQ(s.component->GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(s.component->GetBool("Grounded"));
    EXPECT_FALSE(s.component->IsTriggerSet("Jump"));
    // Checked after the reads above, so it also shows that reading an unknown name does not create
    // it.
    EXPECT_FALSE(s.component->HasParameter("State"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST(Animator, SetsReadBackByTypeAndCreateUndeclaredNames) {
    Single<Animator> s;
    Animator& a = *s.component;
    // Nothing is declared beforehand: the first write creates the parameter and gives it the type
    // of the setter used.
    a.SetInteger("State", 7);
    a.SetFloat("Speed", 2.5f);
    a.SetBool("Grounded", true);
    EXPECT_EQ(a.GetInteger("State"), 7);
    EXPECT_EQ(a.GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(a.GetBool("Grounded"));
    EXPECT_TRUE(a.HasParameter("State"));
}

TEST(Animator, AWriteOfAnotherTypeIsIgnoredWithOneWarningPerName) {
    Single<Animator> s;
    Animator& a = *s.component;
    a.DeclareInteger("State", 3);
    LogCapture log;
    // Both writes miss the declared integer type, yet they share the name "State", so together
    // they log one warning and the value stays 3.
    a.SetFloat("State", 9.0f);
    a.SetBool("State", true);
    EXPECT_EQ(a.GetInteger("State"), 3);
    EXPECT_EQ(a.GetFloat("State"), 0.0f) << "a read of another type sees nothing";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("animator", LogLevel::Warning));
}

TEST(Animator, ATriggerStaysSetUntilConsumedOrReset) {
    Single<Animator> s;
    Animator& a = *s.component;
    a.SetTrigger("Jump");
    // Passing frames must not clear a trigger, so two steps go by before it is read.
    s.world.Step();
    s.world.Step();
    EXPECT_TRUE(a.IsTriggerSet("Jump"));
    // Consuming reports whether the trigger was set and clears it in the same call, which is why
    // the second attempt below returns false.
    EXPECT_TRUE(a.ConsumeTrigger("Jump"));
    EXPECT_FALSE(a.IsTriggerSet("Jump"));
    EXPECT_FALSE(a.ConsumeTrigger("Jump"));
    a.SetTrigger("Jump");
    a.ResetTrigger("Jump");
    EXPECT_FALSE(a.ConsumeTrigger("Jump"));
    // A name that was never set is treated like a trigger that is not set.
    EXPECT_FALSE(a.ConsumeTrigger("Never"));
}

TEST(Animator, RebindRestoresDefaultsDropsUndeclaredAndResetsLayers) {
    Single<Animator> s;
    Animator& a = *s.component;
    // The base layer is already there as index 0, so this one becomes index 1. Its last field is
    // the state the layer returns to on Rebind.
    a.layers.push_back({"Holding", 0.0f, "Empty"});
    a.DeclareInteger("AnimState", 1);
    a.DeclareBool("Open", true);
    a.DeclareTrigger("Kick");
    a.SetInteger("AnimState", 5);
    a.SetBool("Open", false);
    a.SetTrigger("Kick");
    // "Loose" has no declaration and so no default to go back to; Rebind removes it, while the
    // declared names return to 1, true and unset.
    a.SetFloat("Loose", 4.0f);
    a.SetLayerWeight(1, 1.0f);
    a.Play("CounterDoor");
    a.Play("Hold", 1);

    a.Rebind();

    EXPECT_EQ(a.GetInteger("AnimState"), 1);
    EXPECT_TRUE(a.GetBool("Open"));
    EXPECT_FALSE(a.IsTriggerSet("Kick"));
    EXPECT_FALSE(a.HasParameter("Loose"));
    // The base layer rests at weight 1, whereas the added layer goes back from 1 to the 0 it was
    // given when it was pushed.
    EXPECT_EQ(a.GetLayerWeight(0), 1.0f);
    EXPECT_EQ(a.GetLayerWeight(1), 0.0f);
    EXPECT_EQ(a.CurrentState(0), "");
    EXPECT_EQ(a.CurrentState(1), "Empty");
}

TEST(Animator, LayerWeightsClampAndUnknownLayersAreIgnoredWithAWarning) {
    Single<Animator> s;
    Animator& a = *s.component;
    a.layers.push_back({"Holding", 0.0f, {}});
    EXPECT_EQ(a.GetLayerWeight(0), 1.0f);
    EXPECT_EQ(a.GetLayerWeight(1), 0.0f);
    // Weights are held to 0..1: 0.4 passes unchanged, 3 becomes 1 and -2 becomes 0. The last row
    // matters further down, because it leaves layer 1 at 0, the value the refused NaN write must
    // keep.
    struct Case {
        float set, expected;
    } cases[] = {{1.0f, 1.0f}, {0.4f, 0.4f}, {3.0f, 1.0f}, {-2.0f, 0.0f}};
    for (const Case& c : cases) {
        a.SetLayerWeight(1, c.set);
        EXPECT_EQ(a.GetLayerWeight(1), c.expected) << "set " << c.set;
    }
    LogCapture log;
    // Only layers 0 and 1 exist. The unknown layer and the NaN weight log one warning apiece, and
    // reading layer 2 afterwards returns 0 without adding a third.
    a.SetLayerWeight(2, 1.0f);
    a.SetLayerWeight(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(a.GetLayerWeight(2), 0.0f);
    EXPECT_EQ(a.GetLayerWeight(1), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST(Animator, PlayRecordsTheCurrentStatePerLayer) {
    Single<Animator> s;
    Animator& a = *s.component;
    a.layers.push_back({"Holding", 0.0f, {}});
    // Without a layer argument Play acts on layer 0, so "Run" replaces "Walk" there and "Hold" on
    // layer 1 is untouched.
    a.Play("Walk");
    a.Play("Hold", 1);
    a.Play("Run");
    EXPECT_EQ(a.CurrentState(), "Run");
    EXPECT_EQ(a.CurrentState(1), "Hold");
    LogCapture log;
    a.Play("Nowhere", 4);
    // The refused Play creates no layer, and reading the state of an unknown layer gives an empty
    // string.
    EXPECT_EQ(a.CurrentState(4), "");
    EXPECT_TRUE(log.Contains("animator", LogLevel::Warning));
}

TEST(Animator, CallsAreRecordedInOrderAndDescribed) {
    Single<Animator> s;
    Animator& a = *s.component;
    // Makes index 1 valid for the layer weight and Play calls below.
    a.layers.push_back({});
    a.SetInteger("State", 2);
    a.SetFloat("Blend", 0.5f);
    a.SetBool("Grounded", false);
    a.SetTrigger("Jump");
    a.ResetTrigger("Jump");
    a.SetLayerWeight(1, 1.0f);
    a.Play("Walk", 1);
    a.Rebind();
    // Booleans are described as 0 or 1, triggers carry no value, and Rebind adds itself to the
    // record without erasing what came before.
    EXPECT_EQ(Described(a), (std::vector<std::string>{"SetInteger State 2", "SetFloat Blend 0.5", "SetBool Grounded 0",
                                                      "SetTrigger Jump", "ResetTrigger Jump", "SetLayerWeight layer 1 1",
                                                      "Play Walk layer 1", "Rebind"}));
    // Values are stored as double whatever the setter's type, so the integer 2 is compared as 2.0.
    EXPECT_EQ(a.Calls().front(), (AnimatorCall{AnimatorCallKind::SetInteger, "State", 2.0, 0}));
}

TEST(Animator, TheRecordKeepsOnlyTheLatestCalls) {
    Single<Animator> s;
    Animator& a = *s.component;
    // Going 44 past the capacity pushes out the 44 oldest writes, which carry values 0 to 43. The
    // front of the record is then 44 and the back is total - 1.
    const int total = static_cast<int>(Animator::kRecordCapacity) + 44;
    for (int i = 0; i < total; ++i) a.SetInteger("State", i);
    // Taken as a copy, so these entries do not depend on later changes to the record.
    std::vector<AnimatorCall> calls = a.Calls();
    ASSERT_EQ(calls.size(), Animator::kRecordCapacity);
    EXPECT_EQ(calls.front().value, 44.0);
    EXPECT_EQ(calls.back().value, total - 1.0);
    // The count includes calls that have already dropped out of the record, so it can exceed the
    // record's size.
    EXPECT_EQ(a.CallCount(), static_cast<uint64_t>(total));
    a.ClearCalls();
    EXPECT_TRUE(a.Calls().empty());
    EXPECT_EQ(a.CallCount(), 0u);
    EXPECT_EQ(a.GetInteger("State"), total - 1) << "clearing the record keeps the state";
}

TEST(Animator, WritesThroughResolvedIdsReadRecordAndWarnAsWritesByName) {
    // The same calls on two animators, one by name and one through ids resolved up front
    // (before some names exist, and across a Rebind that drops the undeclared ones).
    Single<Animator> byName;
    Single<Animator> byId;
    Animator& n = *byName.component;
    Animator& d = *byId.component;
    for (Animator* a : {&n, &d}) {
        a->DeclareInteger("State", 3);
        a->DeclareTrigger("Kick");
    }
    // "State" and "Kick" are declared at this point, while "Speed" and "Grounded" are not, so ids
    // are taken for both kinds of name.
    const auto state = d.ParameterId("State");
    const auto speed = d.ParameterId("Speed");
    const auto grounded = d.ParameterId("Grounded");
    const auto kick = d.ParameterId("Kick");
    EXPECT_FALSE(d.HasParameter("Speed")) << "resolving an id creates nothing";
    EXPECT_EQ(d.ParameterId("State"), state);

    LogCapture log;
    n.SetInteger("State", 1);
    d.SetInteger(state, 1);
    n.SetFloat("Speed", 2.5f);
    d.SetFloat(speed, 2.5f);
    n.SetBool("Grounded", true);
    d.SetBool(grounded, true);
    n.SetFloat("State", 9.0f);  // another type: recorded, ignored, warned once
    d.SetFloat(state, 9.0f);
    n.SetTrigger("Kick");
    d.SetTrigger(kick);
    // The ids are not resolved again after this, so the writes that follow show that an id
    // outlives the parameter it named.
    n.Rebind();
    d.Rebind();
    EXPECT_FALSE(d.HasParameter("Speed"));
    n.SetBool("Speed", true);  // dropped by Rebind, so the write makes it anew with its own type
    d.SetBool(speed, true);

    EXPECT_EQ(Described(d), Described(n));
    EXPECT_EQ(d.CallCount(), n.CallCount());
    // One warning per animator, both from the float write to the integer "State". Writing a bool
    // to "Speed" adds none, because Rebind removed the float parameter of that name.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    for (Animator* a : {&n, &d}) {
        // The write of 1 was undone by Rebind, which brought back the declared default of 3.
        EXPECT_EQ(a->GetInteger("State"), 3);
        EXPECT_TRUE(a->GetBool("Speed"));
        EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
        EXPECT_FALSE(a->HasParameter("Grounded"));
        EXPECT_FALSE(a->IsTriggerSet("Kick"));
    }
}

TEST(Animator, AParameterNameResolvesAgainOnEachAnimatorItMeets) {
    engine::World world;
    engine::SceneObject* first = world.CreateObject("First");
    engine::SceneObject* second = world.CreateObject("Second");
    Animator* a = first->AddComponent<Animator>();
    Animator* b = second->AddComponent<Animator>();
    b->DeclareFloat("Other");  // so "State" sits in another slot on b
    engine::AnimatorParameter state{"State"};
    // One AnimatorParameter is used on a, then b, then a again. A slot remembered from the
    // previous animator would miss "State", since b holds "Other" in front of it.
    a->SetInteger(state.On(*a), 4);
    b->SetInteger(state.On(*b), 5);
    a->SetInteger(state.On(*a), 6);
    EXPECT_EQ(a->GetInteger("State"), 6);
    EXPECT_EQ(b->GetInteger("State"), 5);
    EXPECT_EQ(b->GetFloat("Other"), 0.0f);
    // Declaring "Other" leaves no entry; the record holds calls such as sets, not declarations.
    EXPECT_EQ(Described(*b), std::vector<std::string>{"SetInteger State 5"});
}

// ---------------------------------------------------------------- AudioSource

// A source made with playOnAwake off, so each test plays when it chooses.
struct Speaker {
    // As in Single, world comes first because object and source are built from it.
    engine::World world;
    engine::SceneObject* object = world.CreateObject("Speaker");
    AudioSource* source = Make(object);
    // Static because it runs as an initialiser of source, before the Speaker is complete. The
    // default clip lasts 0.1 s, which is 6 frames at pitch 1.
    static AudioSource* Make(engine::SceneObject* o) {
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = {"Click", 0.1f};
        return s;
    }
    // Frames of 1/60 s until the source stops, capped.
    int FramesUntilSilent(int cap = 1000) {
        int frames = 0;
        while (source->IsPlaying() && frames < cap) {
            world.Step();
            ++frames;
        }
        return frames;
    }
};

TEST(AudioSource, PlaysForTheClipLengthOverPitchInGameTime) {
    // Frames are length / pitch * 60: 0.1 s at pitch 2 gives 3, at pitch 0.5 gives 12. An empty
    // length ends without a single step but still counts as a play.
    struct Case {
        float length, pitch;
        int frames;  // at 60 frames per second
    } cases[] = {{0.1f, 1.0f, 6}, {0.1f, 2.0f, 3}, {0.1f, 0.5f, 12}, {1.0f, 1.0f, 60}, {0.0f, 1.0f, 0}};
    for (const Case& c : cases) {
        Speaker s;
        s.world.Step();
        s.source->clip.length = c.length;
        s.source->SetPitch(c.pitch);
        s.source->Play();
        EXPECT_EQ(s.source->PlayCount(), 1);
        EXPECT_EQ(s.FramesUntilSilent(), c.frames) << "length " << c.length << " pitch " << c.pitch;
    }
}

TEST(AudioSource, ALoopingSourcePlaysUntilStopped) {
    Speaker s;
    s.source->loop = true;
    s.source->Play();
    // Two seconds is twenty lengths of the 0.1 s clip, so a position still below 0.1 shows that it
    // wraps around at the end of the clip.
    s.world.RunFor(2.0);
    EXPECT_TRUE(s.source->IsPlaying());
    EXPECT_LT(s.source->PlaybackTime(), 0.1f);
    // Stop also rewinds to 0, unlike Pause, which keeps the position.
    s.source->Stop();
    EXPECT_FALSE(s.source->IsPlaying());
    EXPECT_EQ(s.source->PlaybackTime(), 0.0f);
}

TEST(AudioSource, TimeScaleZeroHoldsThePlayback) {
    Speaker s;
    s.source->Play();
    engine::Time::SetTimeScale(0.0f);
    s.world.RunFor(1.0);
    EXPECT_TRUE(s.source->IsPlaying());
    // Time has to run again before counting, or the loop would reach its cap. The full 6 frames
    // remain, so the held second used up none of the clip.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(s.FramesUntilSilent(), 6);
}

TEST(AudioSource, PauseHoldsThePositionAndUnPauseContinues) {
    Speaker s;
    s.world.Step();
    s.source->Play();
    for (int i = 0; i < 3; ++i) s.world.Step();
    s.source->Pause();
    EXPECT_FALSE(s.source->IsPlaying());
    EXPECT_TRUE(s.source->IsPaused());
    // Far longer than the clip, yet the position stays at 3 / 60 = 0.05 s, which leaves 3 of the 6
    // frames after UnPause.
    s.world.RunFor(1.0);
    EXPECT_FLOAT_EQ(s.source->PlaybackTime(), 0.05f);
    s.source->UnPause();
    EXPECT_EQ(s.FramesUntilSilent(), 3);
}

TEST(AudioSource, PlayRestartsFromTheStart) {
    Speaker s;
    s.source->Play();
    for (int i = 0; i < 4; ++i) s.world.Step();
    // Four of six frames have passed. Playing again starts over with 6 to go instead of the
    // remaining 2, and the restart is counted.
    s.source->Play();
    EXPECT_EQ(s.source->PlaybackTime(), 0.0f);
    EXPECT_EQ(s.FramesUntilSilent(), 6);
    EXPECT_EQ(s.source->PlayCount(), 2);
}

TEST(AudioSource, DisablingStopsAndEnablingPlaysWhenPlayOnAwakeIsSet) {
    Speaker s;
    s.source->Play();
    s.source->SetEnabled(false);
    EXPECT_FALSE(s.source->IsPlaying());
    // Set while the source is disabled, so the second play comes from enabling it and not from an
    // explicit call.
    s.source->playOnAwake = true;
    s.source->SetEnabled(true);
    EXPECT_TRUE(s.source->IsPlaying());
    EXPECT_EQ(s.source->PlayCount(), 2);
}

TEST(AudioSource, PlayIsRefusedWithAWarningWithoutAClipOrWhenDisabled) {
    Speaker s;
    LogCapture log;
    // Three refusals follow: Play without a clip, then Play and PlayOneShot while disabled. Each
    // logs a warning and leaves its counter at 0.
    s.source->clip = {};
    s.source->Play();
    EXPECT_FALSE(s.source->IsPlaying());
    s.source->clip = {"Click", 1.0f};
    s.source->SetEnabled(false);
    s.source->Play();
    s.source->PlayOneShot({"Pop", 0.2f});
    EXPECT_FALSE(s.source->IsPlaying());
    EXPECT_EQ(s.source->PlayCount(), 0);
    EXPECT_EQ(s.source->OneShotCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

TEST(AudioSource, OneShotsOverlapWithoutChangingThePlayingState) {
    Speaker s;
    s.source->SetVolume(0.5f);
    // A one-shot's volume is the source volume times its own scale: 0.5 * 0.5 = 0.25 here, and 0.5
    // for the next one, which uses the default scale of 1.
    s.source->PlayOneShot({"Coin", 0.3f}, 0.5f);
    s.source->PlayOneShot({"Coin", 0.3f});
    EXPECT_FALSE(s.source->IsPlaying());
    EXPECT_EQ(s.source->OneShotCount(), 2);
    EXPECT_EQ(s.source->LastOneShotName(), "Coin");
    EXPECT_EQ(s.source->LastOneShotVolume(), 0.5f);
    s.source->Play();
    s.source->PlayOneShot({"Bell", 1.0f}, 0.5f);
    EXPECT_TRUE(s.source->IsPlaying());
    EXPECT_EQ(s.source->LastOneShotName(), "Bell");
    EXPECT_EQ(s.source->LastOneShotVolume(), 0.25f);
}

TEST(AudioSource, VolumeIsClampedToZeroToOne) {
    Speaker s;
    s.source->SetVolume(1.7f);
    EXPECT_EQ(s.source->Volume(), 1.0f);
    s.source->SetVolume(-1.0f);
    EXPECT_EQ(s.source->Volume(), 0.0f);
}

TEST(AudioSource, ClipsPlayedAtAPointAreRecordedPerWorld) {
    Speaker s;
    s.world.Step();
    s.world.Step();
    // The call is static and names no world; the entry shows up in the audio system of the
    // Speaker's world.
    AudioSource::PlayClipAtPoint({"Step", 0.2f}, {1, 0, 2}, 0.5f);
    // Held by reference, so the later checks see entries added after this line.
    const auto& played = s.world.System<engine::AudioSystem>().ClipsPlayedAtPoint();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "Step");
    EXPECT_EQ(played[0].position, (engine::Vec3{1, 0, 2}));
    EXPECT_EQ(played[0].volume, 0.5f);
    // Two steps put the clock at 1/60, so the first step of a new world runs at time zero.
    EXPECT_DOUBLE_EQ(played[0].time, 1.0 / 60.0);
    // With "Step" already stored, this makes capacity + 1 clips. The oldest entry is dropped from
    // the record, while the total count keeps it.
    for (size_t i = 0; i < engine::AudioSystem::kRecordCapacity; ++i) AudioSource::PlayClipAtPoint({"Land", 0.1f}, {}, 1);
    EXPECT_EQ(played.size(), engine::AudioSystem::kRecordCapacity);
    EXPECT_EQ(played.front().name, "Land");
    EXPECT_EQ(s.world.System<engine::AudioSystem>().ClipsPlayedAtPointCount(), engine::AudioSystem::kRecordCapacity + 1);
}

// ---------------------------------------------------------------- AudioMixer

TEST(AudioMixer, ANameNeverSetReadsOnlyWhenExposedWithADefault) {
    AudioMixer mixer;
    // A marker value: a failed read must return false and leave the output as it was.
    float out = 42.0f;
    EXPECT_FALSE(mixer.GetFloat("MasterVolume", out));
    EXPECT_EQ(out, 42.0f);
    mixer.ExposeParameter("MasterVolume", -10.0f);
    ASSERT_TRUE(mixer.GetFloat("MasterVolume", out));
    EXPECT_EQ(out, -10.0f);
}

TEST(AudioMixer, SetValuesReadBackAndClearFallsBackToTheDefault) {
    AudioMixer mixer;
    mixer.ExposeParameter("MasterVolume", 0.0f);
    float out = 0.0f;
    EXPECT_TRUE(mixer.SetFloat("MasterVolume", -80.0f));
    // This name was never exposed, yet setting it is accepted. The difference appears on clearing:
    // an exposed name falls back to its default, this one becomes unreadable.
    EXPECT_TRUE(mixer.SetFloat("AmbianceMusic", -80.0f));
    ASSERT_TRUE(mixer.GetFloat("MasterVolume", out));
    EXPECT_EQ(out, -80.0f);
    EXPECT_TRUE(mixer.ClearFloat("MasterVolume"));
    ASSERT_TRUE(mixer.GetFloat("MasterVolume", out));
    EXPECT_EQ(out, 0.0f);
    EXPECT_TRUE(mixer.ClearFloat("AmbianceMusic"));
    EXPECT_FALSE(mixer.GetFloat("AmbianceMusic", out));
    // Nothing is left to remove, so a second clear reports false.
    EXPECT_FALSE(mixer.ClearFloat("AmbianceMusic"));
}

TEST(AudioMixer, NonFiniteValuesAndEmptyNamesAreRefused) {
    AudioMixer mixer;
    LogCapture log;
    EXPECT_FALSE(mixer.SetFloat("Music", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(mixer.SetFloat("Music", -std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(mixer.SetFloat("", 0.0f));
    float out = 0.0f;
    // Refused values leave nothing behind, and this failed read adds no warning to the three from
    // the writes.
    EXPECT_FALSE(mixer.GetFloat("Music", out));
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

TEST(AudioMixerHolder, CopiesShareOneMixer) {
    engine::World world;
    engine::SceneObject* original = world.CreateTemplate("Sound");
    auto* holder = original->AddComponent<engine::AudioMixerHolder>();
    engine::SceneObject* clone = world.Instantiate(original);
    auto* cloneHolder = clone->GetComponent<engine::AudioMixerHolder>();
    ASSERT_NE(cloneHolder, nullptr);
    // Written through the clone and read through the template's holder, so cloning has to copy the
    // reference to the mixer and not the mixer itself.
    cloneHolder->mixer->SetFloat("AmbianceMusic", 0.0f);
    float out = -1.0f;
    EXPECT_TRUE(holder->mixer->GetFloat("AmbianceMusic", out));
    EXPECT_EQ(out, 0.0f);
}

// ---------------------------------------------------------------- ParticleSystem

TEST(ParticleSystem, PlaysOnAwakeAndCountsOnlyRealStarts) {
    Single<ParticleSystem> s;
    ParticleSystem& p = *s.component;
    EXPECT_TRUE(p.IsPlaying());
    // Already playing since it was added, so this call starts nothing and the count stays at 1.
    p.Play();
    EXPECT_EQ(p.PlayCount(), 1);
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    // Stop ends emission but leaves live particles in place; Clear does the opposite.
    EXPECT_TRUE(p.HasParticles());
    p.Play();
    EXPECT_EQ(p.PlayCount(), 2);
    p.Clear();
    EXPECT_TRUE(p.IsPlaying()) << "clearing leaves emission alone";
    EXPECT_FALSE(p.HasParticles());
    EXPECT_EQ(p.ClearCount(), 1);
}

TEST(ParticleSystem, HidingStopsAndClearsAndShowingPlaysAgain) {
    Single<ParticleSystem> s;
    ParticleSystem& p = *s.component;
    s.object->SetActive(false);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(p.HasParticles());
    p.Play();
    EXPECT_FALSE(p.IsPlaying()) << "a hidden effect cannot play";
    // With this off, showing the object again must not start the effect.
    p.playOnAwake = false;
    s.object->SetActive(true);
    EXPECT_FALSE(p.IsPlaying());
    p.playOnAwake = true;
    s.object->SetActive(false);
    s.object->SetActive(true);
    EXPECT_TRUE(p.IsPlaying());
    // One start came from adding the component and one from the last showing. The refused Play and
    // the showing without playOnAwake do not count.
    EXPECT_EQ(p.PlayCount(), 2);
}

TEST(ParticleSystem, StartColourIsAnEditorValue) {
    Single<ParticleSystem> s;
    EXPECT_EQ(s.component->startColor, engine::Color::White());
    s.component->startColor = engine::Color::Green();
    EXPECT_EQ(s.component->startColor, (engine::Color{0, 1, 0, 1}));
}

}  // namespace

TEST(ParticleSystem, AOneShotEffectRemovesItsObjectAfterItsLifetimeOnce) {
    engine::World world;
    engine::SceneObject* original = world.CreateTemplate("Puff");
    original->AddComponent<ParticleSystem>()->lifetime = 1.0f;
    // A handle tests false once its object is gone, where a raw pointer would dangle and could not
    // be checked.
    const engine::Handle<engine::SceneObject> puff(engine::Instantiate(original));
    puff->SetActive(false);
    puff->SetActive(true);  // a second enable does not restart the count
    // 0.9 s is short of the 1 s lifetime, and the next 0.2 s brings the total to 1.1 s, past it.
    world.RunFor(0.9);
    EXPECT_TRUE(puff);
    world.RunFor(0.2);
    EXPECT_FALSE(puff);
    EXPECT_NE(original->GetComponent<ParticleSystem>(), nullptr);  // the template stays
}
