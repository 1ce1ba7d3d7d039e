// A "Shop" pay zone for one purchasable park segment (a land, a bridge or a ride). The character
// pays it by standing on it; the remaining price is saved, so a half-paid surface stays half
// paid, and when it reaches 0 the park manager unlocks the segment.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Particles.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

class UnlockLand : public engine::Behaviour {
public:
    void Start() override;
    /// One paying tick: takes the same dollars off the money and the remaining price, saves the price.
    void ReceiveMoneyFromPlayer();
    /// Bills per tick for a remaining price `number` in dollars: 15 from 1,000 to 999,999,999, else 1.
    int DeductionFormula(int number);
    /// The remaining price less one bill, in dollars.
    float CalculateMoney();
    /// The remaining price in dollars.
    float GetRemainingShopPrice();
    /// Shows the remaining price on the label ("2.5K", "995").
    void ConvertDollars();
    /// Unlocks the current segment; runs as the named call "Build" 0.2 s after completion.
    void Build();
    /// Removes the completion effect; runs as the named call "DestroyParticle" 2 s after completion.
    void DestroyParticle();

    engine::Handle<engine::Image> progressBar;
    engine::Handle<engine::Image> BorderBar;
    engine::Handle<engine::Text> dollarAmount;
    int LandPrice = 0;  // dollars, a whole multiple of 5
    float ProgressValue = 0.0f;
    float LandRemainPrice = 0.0f;  // dollars, whole values only
    bool MoneyRequired = false;
    bool isRide = false;
    int RideNo = 0;
    std::string saveKeyLand;
    std::string rideName;
    engine::Handle<engine::SceneObject> pointingArrow;
    engine::Handle<engine::SceneObject> camera;

private:
    friend class ParkManager;  // loads every surface's price before the surfaces' first frames
    /// Reads the saved remaining price, whole dollars rounded to a multiple of 5, never below 0.
    void LoadRemainingPrice();
    /// The remaining price as whole dollars: the value payments work on, mirrored in LandRemainPrice.
    int RemainingDollars() const;

    engine::Handle<engine::ParticleSystem> particle;
    // Exact whole dollars; a float cannot step 5 dollars at a time past 16,777,216.
    int remainDollars = 0;
};
