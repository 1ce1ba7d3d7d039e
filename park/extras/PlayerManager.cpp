// Each frame: the run to the held pointer, the animator edges of press and release, the carried
// stack following its anchor, then the look one unit ahead for a table to take a paper from
// and a delivery point to drop the papers on, in that order.
#include "park/extras/PlayerManager.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/core/SceneNames.h"
#include "park/extras/Movement.h"

namespace {
constexpr size_t kMostEntries = 21;  // the anchor and 20 papers
constexpr int kTableMinChildren = 3;
constexpr float kPaperSpacing = 0.17f;
constexpr float kFollowRate = 15.0f;
constexpr float kLookAhead = 1.0f;
constexpr float kDropJumpPower = 2.0f;
constexpr float kDropSeconds = 0.2f;
constexpr float kDropStagger = 0.02f;
}  // namespace

// The anchor is entry 0, so two entries mean one paper is held.
bool PlayerManager::IsCarrying() const { return papers.size() >= 2; }

void PlayerManager::SetAnimBool(std::string_view name, bool value) {
    if (engine::Animator* anim = PlrAnim.Get()) anim->SetBool(name, value);
}

void PlayerManager::Start() {
    Cam = engine::Camera::Main();
    PlrAnim = gameObject()->GetComponent<engine::Animator>();
    // The anchor goes in first and stays at index 0, the base that FollowStack builds on. Without
    // it the list stays empty, and LookAhead then takes no paper.
    if (paperPlace) papers.push_back(paperPlace);
    else engine::Log::Warning("papers", "paper carrier without its carry anchor; it carries nothing");
    PlayerManagerInstance = this;
}

void PlayerManager::Update() {
    if (engine::Input::GetPointer()) RunToPointer(*transform(), Cam.Get(), direction, playerSpeed);
    if (engine::Input::GetPointerDown()) {
        if (IsCarrying()) {
            SetAnimBool(AnimatorParams::carry, false);
            SetAnimBool(AnimatorParams::RunWithPapers, true);
        } else {
            SetAnimBool(AnimatorParams::run, true);
        }
    }
    if (engine::Input::GetPointerUp()) {
        SetAnimBool(AnimatorParams::run, false);
        if (IsCarrying()) {
            SetAnimBool(AnimatorParams::carry, true);
            SetAnimBool(AnimatorParams::RunWithPapers, false);
        }
    }
    // The stack follows before the look ahead, so a paper taken this frame starts to follow in the
    // next one.
    FollowStack();
    LookAhead();
}

// Works from the anchor up, so each paper chases the one below at its position of this frame. x
// and y ease in while z is copied at once. At 60 frames a second t is 0.25: with the lower paper
// at y 1 and the upper at 1.57, the target 1.17 brings the upper to 1.47.
void PlayerManager::FollowStack() {
    const float t = engine::Clamp01(kFollowRate * engine::Time::deltaTime());
    for (size_t i = 0; i + 1 < papers.size(); ++i) {
        const engine::SceneObject* below = papers[i].Get();
        engine::SceneObject* above = papers[i + 1].Get();
        if (below == nullptr || above == nullptr) continue;
        const engine::Vec3 b = below->transform().Position();
        const engine::Vec3 a = above->transform().Position();
        above->transform().SetPosition(
            {engine::Lerp(a.x, b.x, t), engine::Lerp(a.y, b.y + kPaperSpacing, t), b.z});
    }
}

void PlayerManager::LookAhead() {
    const engine::Transform* self = transform();
    const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(self->Position(), self->Forward(), kLookAhead);
    if (!hit || hit->collider == nullptr) return;
    engine::SceneObject* other = hit->collider->gameObject();
    // The list counts the anchor, so 21 entries stop the taking at 20 papers. The child minimum
    // ensures that GetChild(1) exists in TakePaper.
    if (other->CompareTag(Tags::table) && !papers.empty() && papers.size() < kMostEntries &&
        other->transform().ChildCount() >= kTableMinChildren)
        TakePaper(other);
    if (other->CompareTag(Tags::pp) && IsCarrying()) DropPapers(other);
}

void PlayerManager::TakePaper(engine::SceneObject* table) {
    engine::Transform* paper = table->transform().GetChild(1);
    // Yaw is the outermost turn, so swapping it keeps the paper's pitch and roll.
    const engine::Quat rotation = paper->Rotation();
    const float yaw = engine::Random::Range(0.0f, 180.0f);
    // Turning by the difference lands the yaw on the drawn value: from 30 degrees with 100 drawn,
    // the extra turn is 70.
    paper->SetRotation(engine::Quat::AngleAxis(yaw - rotation.Yaw(), engine::Vec3::Up()) * rotation);
    papers.emplace_back(paper->gameObject());
    // Detaching takes the paper out of the table's children, so the next take finds another one at
    // index 1 and the table runs down to its minimum.
    paper->SetParent(nullptr, true);
    SetAnimBool(AnimatorParams::carry, true);
    SetAnimBool(AnimatorParams::run, false);
}

// Papers leave from the top of the stack, so the top one lands lowest, and the anchor stays
// behind. With the point's last child at y 1.0, three papers aim for 1.00, 1.17 and 1.34.
void PlayerManager::DropPapers(engine::SceneObject* point) {
    engine::Transform& at = point->transform();
    const int children = at.ChildCount();
    // Read before the loop, because the dropped papers become the point's last children
    // themselves.
    YAxis = children > 0 ? at.GetChild(children - 1)->Position().y : at.Position().y;
    const engine::Vec3 base = at.Position();
    while (papers.size() > 1) {
        engine::SceneObject* paper = papers.back().Get();
        papers.pop_back();
        // A paper that is gone uses up neither height nor delay, so it leaves no gap in the pile.
        if (paper == nullptr) continue;
        engine::Tweens::Jump(paper, {.to = {base.x, YAxis, base.z},
                                     .jumpPower = kDropJumpPower,
                                     .numJumps = 1,
                                     .duration = kDropSeconds,
                                     .delay = delay,
                                     .ease = engine::Ease::Flash});
        paper->transform().SetParent(&at, true);
        YAxis += kPaperSpacing;
        // The delay is kept between drops until OnTriggerExit resets it. Starting from 0, three
        // papers wait 0, 0.02 and 0.04 s.
        delay += kDropStagger;
    }
    if (engine::Transform* parent = at.Parent(); parent != nullptr && parent->ChildCount() > 0)
        if (auto* renderer = parent->GetChild(parent->ChildCount() - 1)->gameObject()->GetComponent<engine::MeshRenderer>())
            renderer->SetEnabled(false);
    if (papers.size() == 1) {
        SetAnimBool(AnimatorParams::idle, true);
        SetAnimBool(AnimatorParams::RunWithPapers, false);
    }
}

void PlayerManager::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(Tags::dollar)) return;
    engine::Destroy(other->gameObject());
    // The bill is credited even without a park manager; only the PrintMoney call depends on one.
    GameConstants::CreditBills(1);
    if (ParkManager* park = ParkManager::instance.Get()) park->PrintMoney(true);
}

void PlayerManager::OnTriggerExit(engine::Collider* other) {
    if (other == nullptr) return;
    if (other->CompareTag(Tags::pp)) {
        SetAnimBool(AnimatorParams::RunWithPapers, false);
        SetAnimBool(AnimatorParams::idle, false);
        SetAnimBool(AnimatorParams::run, true);
        // Without this, the first paper of the next drop would wait out the stagger built up by
        // the last one.
        delay = 0.0f;
    } else if (other->CompareTag(Tags::table)) {
        if (IsCarrying()) {
            SetAnimBool(AnimatorParams::carry, false);
            SetAnimBool(AnimatorParams::RunWithPapers, true);
        } else {
            SetAnimBool(AnimatorParams::run, true);
        }
    }
}
