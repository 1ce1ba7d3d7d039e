/*
 * Builds a stack of bills as a parent-child chain and then eases each bill toward its place above
 * the one below. Because positions are local, turning the bottom bill carries the whole stack with
 * it. Sway relies on the order BuildChain gave `pocket`, and skips its loop when the owner's
 * SwayRest shows nothing would change.
 */
#include "park/money/BillStack.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/World.h"

namespace bill_stack {

namespace {
const engine::Vec3 kFirstBillScale{5.833333f, 12.5f, 5.833333f};
}  // namespace

engine::SceneObject* BuildChain(engine::SceneObject* bill, engine::SceneObject* anchor, engine::Vec3 offset,
                                std::vector<engine::Handle<engine::SceneObject>>& pocket) {
    if (bill == nullptr || anchor == nullptr) return nullptr;
    engine::SceneObject* below = anchor;
    for (int i = 0; i < kBills; ++i) {
        engine::SceneObject* copy = engine::Instantiate(bill, anchor->transform().Position(), engine::Quat{});
        pocket.emplace_back(copy);
        // Parented first, because the local pose written below is relative to the new parent.
        copy->transform().SetParent(&below->transform(), true);
        // Made at the anchor, every bill would sit on the first one until the sway moved it.
        if (i > 0) copy->transform().localPosition = offset;
        copy->transform().localRotation = engine::Quat{};
        // Only the first bill carries the scale; the others inherit it through the chain, so
        // repeating it would multiply it at each level.
        copy->transform().localScale = i == 0 ? kFirstBillScale : engine::Vec3::One();
        copy->SetActive(false);
        below = copy;
    }
    return below;
}

void Sway(const std::vector<engine::Handle<engine::SceneObject>>& pocket, float angleDegrees, engine::Vec3 offset,
          bool leanBack, float lerpSpeed, SwayRest& rest) {
    // Clamped so that a step never overshoots its target. At 0.25, a gap of 1 shrinks to 0.75,
    // then 0.5625.
    const float t = std::clamp(lerpSpeed, 0.0f, 1.0f);
    const size_t count = std::min(pocket.size(), static_cast<size_t>(kBills));
    if (count == 0) return;
    if (engine::SceneObject* bottom = pocket[0].Get())
        bottom->transform().localRotation = engine::Quat::AngleAxis(angleDegrees, engine::Vec3::Forward());
    if (rest.isAtRest && rest.bills == count && engine::SameBits(rest.offset, offset) && rest.leanBack == leanBack &&
        engine::SameBits(rest.lerpSpeed, t))
        return;
    // A bill already where the step puts it keeps its value unwritten, so its world pose stays known.
    bool moved = false;
    for (size_t i = 1; i < count; ++i) {
        engine::SceneObject* bill = pocket[i].Get();
        if (bill == nullptr) continue;
        engine::Transform& xf = bill->transform();
        // Bill 10 leans by 10 * -0.00013 = -0.0013 from bill 9, and these steps add up along the
        // chain, which bends the stack into a curve.
        const engine::Vec3 wanted{offset.x, offset.y, leanBack ? static_cast<float>(i) * kLeanPerBill : offset.z};
        const engine::Vec3 next = xf.localPosition + (wanted - xf.localPosition) * t;
        if (engine::SameBits<engine::Vec3>(next, xf.localPosition)) continue;
        xf.localPosition = next;
        moved = true;
    }
    // Stores the clamped fraction, the same value the check above compares.
    rest = {!moved, count, offset, leanBack, t};
}

}  // namespace bill_stack
