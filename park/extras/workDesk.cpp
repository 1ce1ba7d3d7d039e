// The desk's paper repeat is never cancelled: once the papers are gone it keeps repeating its
// end steps every second. One Work starts one repeat; later calls leave it as it is.
#include "park/extras/workDesk.h"

#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"
#include "park/core/SceneNames.h"

namespace {
constexpr const char* kLogTag = "desk";
constexpr std::string_view kMakeMoney = "MakeMoney";
constexpr double kFirstPaperSeconds = 2.0;
constexpr double kPaperSeconds = 1.0;
constexpr double kFirstBillSeconds = 2.0;  // real time
constexpr double kBillSeconds = 3.0;       // real time
constexpr float kBillRowHeight = 0.5f;
const engine::Vec3 kBillScale{0.4f, 0.4f, 0.6f};
}  // namespace

void workDesk::Start() {
    RegisterSequence(std::string(kMakeMoney), [this] { return MakeMoney(); });
    hasBillSequence = true;
    if (workRequested) Work();
}

void workDesk::Work() {
    if (!hasBillSequence) {
        // Before the first frame there is no bill sequence yet: the desk starts on its first frame.
        workRequested = true;
        return;
    }
    workRequested = false;
    if (IsInvoking(INVOKE_NAME(DOSubmitPapers))) return;
    if (engine::Animator* anim = female_anim.Get()) anim->SetBool(AnimatorParams::work, true);
    INVOKE_REPEATING(DOSubmitPapers, kFirstPaperSeconds, kPaperSeconds);
    makeMoneyIE = StartSequence(kMakeMoney);
}

void workDesk::DOSubmitPapers() {
    engine::Transform* desk = transform();
    if (desk->ChildCount() > 0) {
        // The paper sent off a second ago may still be on the desk in the frame it goes: the
        // next one down leaves instead, so one paper leaves per call.
        engine::SceneObject* paper = desk->GetChild(desk->ChildCount() - 1)->gameObject();
        if (paper == leavingPaper.Get()) {
            if (desk->ChildCount() < 2) return;
            paper = desk->GetChild(desk->ChildCount() - 2)->gameObject();
        }
        leavingPaper = paper;
        engine::Destroy(paper, 1.0);
        return;
    }
    if (engine::Animator* anim = female_anim.Get()) anim->SetBool(AnimatorParams::work, false);
    if (engine::Transform* parent = desk->Parent(); parent != nullptr && parent->ChildCount() > 0)
        if (auto* renderer = parent->GetChild(parent->ChildCount() - 1)->gameObject()->GetComponent<engine::MeshRenderer>())
            renderer->SetEnabled(true);
    StopSequence(makeMoneyIE);
    YAxis = 0.0f;
}

engine::Sequence workDesk::MakeMoney() {
    co_await engine::WaitForSecondsRealtime(kFirstBillSeconds);
    int index = 0;
    while (transform()->ChildCount() >= 1) {
        const engine::SceneObject* spots = DollarPlace.Get();
        engine::SceneObject* bill = Dollar.Get();
        if (spots == nullptr || spots->transform().ChildCount() == 0 || bill == nullptr) {
            engine::Log::Warning(kLogTag, "desk without bill spots or bill template; it makes no bills");
            co_return;
        }
        const engine::Transform* spot = spots->transform().GetChild(index);
        const engine::Vec3 at = spot->Position();
        engine::SceneObject* made = engine::Instantiate(bill, {at.x, YAxis, at.z}, spot->Rotation());
        engine::Tweens::Scale(made, {.to = kBillScale, .duration = 0.5f, .ease = engine::Ease::OutElastic});
        if (++index >= spots->transform().ChildCount()) {
            index = 0;
            YAxis += kBillRowHeight;
        }
        co_await engine::WaitForSecondsRealtime(kBillSeconds);
    }
}
