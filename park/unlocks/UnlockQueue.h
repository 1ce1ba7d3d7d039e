// A "Queue" pay zone that adds one more ticket counter to the entry gate or to a ride. Its
// remaining price and its bought flag are saved; a bought queue rebuilds itself on its first
// frame, and each build shows the next queue surface and the counter's manager spot.
#pragma once
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Events.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "park/core/GameClasses.h"

class UnlockQueue : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    /// One paying tick: takes the same dollars off the money and the remaining price, saves the price.
    void ReceiveMoneyFromPlayer();
    /// Bills per tick for a remaining price `number` in dollars: 15 from 1,000 to 999,999,999, else 1.
    int DeductionFormulaForQueue(int number);
    /// The remaining price less one bill, in dollars.
    float CalculateMoney();
    /// The remaining price in dollars.
    int GetRemainingQueuePrice();
    /// Shows the remaining price on the label ("2.5K", "995").
    void ConvertDollars();
    /// Builds the queue; runs as the named call "Build" 0.2 s after completion, or at once on restore.
    void Build();
    /// Hands the counter to the gate or the ride, saves the bought flag and shows what comes next.
    void UnlockQueueSegment();

    engine::Handle<engine::Image> progressBar;
    engine::Handle<engine::Text> dollarAmount;
    int QueuePrice = 0;  // dollars, a whole multiple of 5
    int QueueRemainPrice = 0;

private:
    float ProgressValue = 0.0f;

public:
    bool MoneyRequired = false;
    bool isGate = false;
    engine::Handle<engine::SceneObject> UnlockQueueObject;
    engine::Handle<engine::SceneObject> NextQueueUnlockingSurface;
    int QueueNo = 0;
    std::shared_ptr<engine::EventAsset> CurrentTicketCounterEvent;
    engine::Handle<TicketCounter> CurrentTicketCounter;
    engine::Handle<engine::SceneObject> UnlockManagerSpot;
    engine::Handle<RideManager> m_ridemanager;
    std::string saveKeyString;
    std::string saveKeyQueueName;
    bool _showTutorialMainCounter = false;

private:
    /// Reads the saved remaining price, whole dollars rounded to a multiple of 5, never below 0.
    void LoadRemainingPrice();
    bool IsBought() const;

    bool isfromStart = false;
};
