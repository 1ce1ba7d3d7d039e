// A character that runs to the touched point, picks papers up from tables ("table"), carries
// them as a swaying stack and drops them on a delivery point ("pp"); loose bills ("dollar")
// it walks into are banked at once.
#pragma once
#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "engine/camera/Camera.h"
#include "engine/WorldLocal.h"

class PlayerManager : public engine::Behaviour {
public:
    /// Metres per second.
    float playerSpeed = 0.0f;
    /// The carry anchor.
    engine::Handle<engine::SceneObject> paperPlace;
    /// Not read.
    engine::Handle<engine::Text> MoneyCounter;
    /// The last instance started; none before that or once it is destroyed.
    inline static engine::WorldInstance<PlayerManager> PlayerManagerInstance;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    /// `papers` holds at least one paper besides the anchor.
    [[nodiscard]] bool IsCarrying() const;
    void SetAnimBool(std::string_view name, bool value);
    void FollowStack();
    void LookAhead();
    /// Takes child 1 of `table` onto the stack.
    void TakePaper(engine::SceneObject* table);
    /// Jumps every carried paper onto `point`, the top one first.
    void DropPapers(engine::SceneObject* point);

    /// The point to run to.
    engine::Vec3 direction;
    engine::Handle<engine::Camera> Cam;
    engine::Handle<engine::Animator> PlrAnim;
    /// Entry 0 is the carry anchor, the others the carried papers in order.
    std::vector<engine::Handle<engine::SceneObject>> papers;
    /// Height of the next dropped paper.
    float YAxis = 0.0f;
    /// Start delay of the next drop, seconds.
    float delay = 0.0f;
};
