// An office desk: once set to work, its worker submits the pile of papers on the desk one a
// second and produces bills on the desk's bill spots every 3 s of real time while papers remain.
#pragma once
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

class workDesk : public engine::Behaviour {
public:
    /// The worker's animator (bool "work").
    engine::Handle<engine::Animator> female_anim;
    /// Its children are the spots where bills appear.
    engine::Handle<engine::SceneObject> DollarPlace;
    /// The bill object template.
    engine::Handle<engine::SceneObject> Dollar;

    void Start() override;

    /// Starts the desk: the worker works, papers leave one a second and bills appear. Before the
    /// desk's first frame it starts on that frame; once started, later calls change nothing.
    void Work();

private:
    void DOSubmitPapers();
    engine::Sequence MakeMoney();

    /// World height of the next bill.
    float YAxis = 0.0f;
    /// The running bill sequence; the first frame registers it, Work starts it.
    engine::SequenceId makeMoneyIE;
    bool hasBillSequence = false;
    /// The paper last sent off; it is on the desk for one more second.
    engine::Handle<engine::SceneObject> leavingPaper;
    bool workRequested = false;
};
