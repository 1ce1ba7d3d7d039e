// Ship unlocking and the ship carousel: the level-end progress bar grows one step per finished
// level and unlocks the next ship at its level threshold; the carousel pages through the ships
// and shows, for the one on display, whether it is locked, in use, claimable or ready to equip.
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "engine/WorldLocal.h"

class ShipUnlockingManager : public engine::Behaviour {
public:
    /// By ship number u: the "LevelNo" at whose level end ship u + 1 unlocks.
    std::vector<int> levelProgress;
    /// Ship pictures by ship number.
    std::vector<engine::Sprite> ShipSelectionImages;
    /// The carousel's picture.
    engine::Handle<engine::Image> SelectedImage;
    /// The level-end screen's Next button, shown once the bar has settled.
    engine::Handle<engine::Button> Next;
    /// The manager, set on its first frame; none before that or once it is destroyed.
    inline static engine::WorldInstance<ShipUnlockingManager> instance;
    /// The carousel's ship number.
    int counter = 0;
    engine::Handle<engine::Canvas> ShipSelectionPanel;
    engine::Handle<engine::Button> InUse;
    engine::Handle<engine::Button> ClaimBtn;
    engine::Handle<engine::Button> EquipBtn;
    /// Not read.
    float percentage = 0.0f;
    /// Not read.
    engine::Handle<engine::Text> PercentageText;
    /// The claim panel the departure point opens.
    engine::Handle<engine::SceneObject> ClaimNewShipPanel;
    engine::Handle<engine::Image> claimableShipImage;
    /// Ship names by ship number, used in event names.
    std::vector<std::string> ShipName;
    /// The bar's step for the current ship.
    float ProgressResult = 0.0f;
    /// The bar is easing toward its target.
    bool StartLerping = false;
    /// Not read.
    float value = 0.0f;

    void Start() override;
    void FixedUpdate() override;

    /// Sets the bar's step for the level just finished, starts easing and settles it 4 s later.
    void ShowBoatProgression();
    /// Settles the bar and unlocks the next ship when its level threshold is reached.
    void CalculateProgress();
    /// Puts up the bar art of the newest unlocked ship with an empty fill.
    void ShowNextBoatProgress();
    /// Opens the carousel on the selected ship and takes input from the boat HUD.
    void ShowShipSelection();
    /// Closes the carousel and gives input back to the boat HUD.
    void HideShipSelection();
    /// Next ship, wrapping to the first.
    void RightBtn();
    /// Previous ship, wrapping to the last.
    void LeftBtn();
    /// Shows the in-use, claim or equip button for the ship on display.
    void ShowSelectShipButton();

private:
    /// The carousel's picture for `counter`.
    void ShowSelectedImage();
    /// The boat HUD's canvas takes pointer input or not.
    void SetBoatHudInput(bool takesInput);
};
