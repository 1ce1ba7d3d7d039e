// The chain of bills a carrier shows as its money stack (the character's, the juggler's): built
// once from a bill template, each bill the child of the one below, and swayed every physics step.
// Only the sway moves the bills above the bottom one once the chain is built.
#pragma once
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace bill_stack {

/// Bills in a full stack.
inline constexpr int kBills = 75;
/// How much further back each bill sits than the one below while its carrier moves.
inline constexpr float kLeanPerBill = -0.00013f;

/// Appends kBills hidden copies of `bill` to `pocket`: the first a child of `anchor` at its
/// position (scaled up to undo the anchor's scale), each next one a child of the one below at
/// `offset` from it, so the stack stands in its rest pose before any sway. Returns the top bill;
/// null (nothing made) without a template or anchor.
engine::SceneObject* BuildChain(engine::SceneObject* bill, engine::SceneObject* anchor, engine::Vec3 offset,
                                std::vector<engine::Handle<engine::SceneObject>>& pocket);

/// The step a sway last made without moving any bill above the bottom one. The same step again
/// would compute the same positions, so it leaves those bills alone. Kept by the stack's owner.
struct SwayRest {
    bool isAtRest = false;
    size_t bills = 0;
    engine::Vec3 offset;
    bool leanBack = false;
    float lerpSpeed = 0.0f;  // clamped
};

/// One physics step of sway: the bottom bill turns `angleDegrees` about z; each bill above moves
/// by the fraction `lerpSpeed` (clamped to 0..1) toward `offset` from the one below, with its z
/// leaning back by kLeanPerBill per bill when `leanBack`. `rest` carries what the last step found.
void Sway(const std::vector<engine::Handle<engine::SceneObject>>& pocket, float angleDegrees, engine::Vec3 offset,
          bool leanBack, float lerpSpeed, SwayRest& rest);

}  // namespace bill_stack
