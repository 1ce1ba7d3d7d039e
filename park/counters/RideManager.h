// One buyable attraction of the park: its model and unlock surface, counters, seats, ride time,
// pay and weight in the visitors' ride choice, the emojis and rider sounds while it runs, and,
// for the cotton-candy stand, the candy stock with its out-of-stock popup and candy-making screen.
#pragma once
#include <queue>
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Particles.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "park/core/GameClasses.h"

class RideManager : public engine::Behaviour {
public:
    engine::Handle<engine::SceneObject> EnterPoint;
    engine::Handle<engine::SceneObject> ExitPoint;
    engine::Handle<engine::SceneObject> MoneyHub;
    engine::Handle<engine::SceneObject> Ride;
    engine::Handle<engine::SceneObject> UnlockSurface;
    engine::Handle<engine::SceneObject> Camera;  // the ride's showcase camera
    int Priority = 0;                            // the ride-choice weight is Priority + 1
    float RideTime = 0.0f;                       // seconds a visitor rides or holds a candy
    float RideTicketCounterDelay = 0.0f;         // seconds per sale at the ride's counters
    int RideMoney = 0;                           // bills one ride pays
    std::vector<engine::Handle<TicketCounter>> AvailableRidesTicketCounter;
    std::vector<engine::Handle<engine::SceneObject>> RideSeats;
    std::queue<engine::Handle<NpcController>> RideWaitingList;
    bool isActivity = false;
    bool isPlayerInsideActivity = false;
    int CurrentItemsForActivity = 0;
    int MaxItemsForActivity = 0;
    engine::Handle<engine::SceneObject> cam;
    engine::Handle<engine::Canvas> CandyCanvas;
    engine::Handle<engine::Canvas> UI;
    engine::Handle<engine::SceneObject> CottonCandyPanel;
    std::vector<engine::Handle<engine::Button>> CottonCandyBtns;
    engine::Handle<engine::Text> HoldtoStartText;
    engine::Handle<engine::SceneObject> ActivityObject;
    bool isFirstRide = false;
    std::vector<engine::Handle<engine::ParticleSystem>> Emojis;  // effect templates
    std::vector<engine::Handle<engine::SceneObject>> EmojisPos;
    std::vector<engine::Handle<engine::SceneObject>> EmojiList;
    std::vector<engine::AudioClip> NpcRidingClips;
    engine::Handle<engine::AudioSource> NpcRidingAudioSource;
    bool _showCounterTutorial = false;

    void Start() override;

    /// Shows the bought ride at once (restoring saved progress).
    void UnlockSimple();
    /// Shows the ride just bought with a pop-in.
    void UnlockSegment();
    /// Puts the ride on sale: hides the model, shows the unlock surface.
    void TurnOnUnlockSurface();
    /// Opens the candy-making screen.
    void StartActivity();
    /// Opens the out-of-stock popup.
    void EnableActivityUI();
    /// Closes the candy-making screen and re-arms the popup.
    void ExitActivity();
    /// One random emoji per anchor, only when none is shown.
    void InstantiateEmojis();
    /// Plays one random rider sound.
    void PlayNpcSoundsWhileRiding();
    /// Removes every emoji shown.
    void DestoyEmojis();

    // The counter list and the candy stock change only through these verbs.
    /// Opens `counter` for this ride (once).
    void AddCounter(TicketCounter* counter);
    /// One candy sold from the stock.
    void TakeActivityItem();
    /// `count` candies made or granted, added to the stock.
    void AddActivityItems(int count);

private:
    void LateUpdate() override;
    void PopIn();

    int savedItemsForActivity = 0;  // the stock as last written to the saved key
};
