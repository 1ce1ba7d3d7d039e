// The juggler's money stack: 75 chained bills that sway as it stands and trail as it walks,
// shown one by one as it earns. When the character touches the juggler, every held bill flies
// to the character and is credited, and the juggler walks on.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "park/core/GameClasses.h"
#include "park/money/BillStack.h"

class JokerDollarPickup : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::SceneObject>> Pocket;  // the stack bills, bottom first
    engine::Handle<engine::SceneObject> dollarPos;  // the stack's base and the target of earned bills
    engine::Handle<engine::SceneObject> DollarObject;  // bill template, carries MoveAndRotate

private:
    engine::Handle<engine::SceneObject> LastPos;

public:
    int DollarIndex = 0;            // stack bills shown
    engine::Vec3 originalPosition;  // offset of each bill from the one below while standing
    engine::Vec3 targetPosition;    // the same offset while walking
    float lerpSpeed = 0.5f;         // fraction closed per physics step

private:
    engine::Handle<NpcController> npcController;

public:
    float rotationSpeed = 0.0f;     // radians per second of game time
    float maxRotationAngle = 0.0f;  // degrees
    engine::Handle<engine::SceneObject> DollarInstantiatePoint;

private:
    bool once = false;  // a hand-over is running
    bill_stack::SwayRest swayRest;

public:
    int TotalMoneyCollected = 0;  // bills held, 0 to 75

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

    /// Builds the 75 hidden stack bills, each a child of the one below.
    void GiveDollarsToJokerAtStart();
    /// Earns one bill: it flies to the stack base and one more stack bill shows.
    void GenerateDollar();
    /// Shows one more stack bill.
    void GiveDollarsToJokerNewest();
    /// Hands every held bill to the character whose transform is `other`.
    void GiveAllDollarsToPlayer(engine::Transform* other);
};
