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
        copy->transform().SetParent(&below->transform(), true);
        // Made at the anchor, every bill would sit on the first one until the sway moved it.
        if (i > 0) copy->transform().localPosition = offset;
        copy->transform().localRotation = engine::Quat{};
        copy->transform().localScale = i == 0 ? kFirstBillScale : engine::Vec3::One();
        copy->SetActive(false);
        below = copy;
    }
    return below;
}

void Sway(const std::vector<engine::Handle<engine::SceneObject>>& pocket, float angleDegrees, engine::Vec3 offset,
          bool leanBack, float lerpSpeed) {
    const float t = std::clamp(lerpSpeed, 0.0f, 1.0f);
    const size_t count = std::min(pocket.size(), static_cast<size_t>(kBills));
    for (size_t i = 0; i < count; ++i) {
        engine::SceneObject* bill = pocket[i].Get();
        if (bill == nullptr) continue;
        engine::Transform& xf = bill->transform();
        if (i == 0) {
            xf.localRotation = engine::Quat::AngleAxis(angleDegrees, engine::Vec3::Forward());
            continue;
        }
        const engine::Vec3 wanted{offset.x, offset.y, leanBack ? static_cast<float>(i) * kLeanPerBill : offset.z};
        xf.localPosition = xf.localPosition + (wanted - xf.localPosition) * t;
    }
}

}  // namespace bill_stack
