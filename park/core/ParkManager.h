// The park's central component: restores or resets the saved progress, chooses park or boat mode
// on its first frame, fills the park with visitors and keeps them moving, opens the park segment
// by segment, switches between the park and the boat levels and grants the offers' rewards. It
// has no per-frame work: everything runs as timed sequences and named delayed calls.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Handle.h"
#include "engine/Rendering.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/UI.h"
#include "engine/input/TouchStick.h"
#include "engine/physics/Collider.h"
#include "engine/WorldLocal.h"
#include "park/core/GameClasses.h"

class ParkManager : public engine::Behaviour {
public:
    engine::Handle<UIManager> uIManager;
    engine::Handle<DollarPickup> m_dollarpickup;
    engine::Handle<ThirdPersonController> PlayerController;
    std::vector<engine::Handle<RideManager>> Activities;  // element 0 is the cotton-candy activity
    std::vector<engine::Handle<RideManager>> AvailableRidesInPark;  // in unlock order
    int TotalEconomy = 0;
    std::vector<engine::Handle<TicketCounter>> EntryTicketCounters;
    std::vector<int> ticketCounterNotOccupiedlist;  // indexes into EntryTicketCounters
    std::vector<engine::Handle<engine::SceneObject>> Npcs;     // visitor templates
    std::vector<engine::Handle<engine::SceneObject>> VIPNpcs;  // VIP visitor templates
    std::vector<engine::Handle<engine::SceneObject>> NpcSpawnPos;
    engine::Handle<engine::SceneObject> VIPNpcsSpawnPos;
    engine::Handle<engine::SceneObject> VIPNpcsBufferPos;
    std::vector<engine::Handle<NpcController>> TotalNPCListInPark;
    std::vector<engine::Handle<NpcController>> AvailableNPC;
    std::vector<engine::Handle<NpcController>> OutsideParkBuffer;  // element 0 asks a gate next
    std::vector<engine::Handle<NpcController>> InsideParkBuffer;
    std::vector<engine::Handle<engine::SceneObject>> UnlockableSegments;  // in purchase order
    std::vector<engine::Handle<engine::SceneObject>> tempUnlockableSegments;
    std::vector<engine::Handle<UnlockLand>> PurchasableSegments;  // parallel to UnlockableSegments
    std::vector<engine::Handle<UnlockLand>> tempPurchasableSegments;
    std::vector<engine::Handle<engine::SceneObject>> Managers;
    engine::Handle<engine::SceneObject> Joker;
    int BufferPosIndex = 0;
    /// The park manager, set when it is created; none once its scene is gone.
    inline static engine::WorldInstance<ParkManager> instance;
    engine::Handle<engine::SceneObject> BufferPos;
    std::vector<engine::Handle<engine::SceneObject>> BufferPositions;
    engine::Handle<engine::SceneObject> ExitPos;
    engine::Handle<engine::SceneObject> StartingPlayerPos;
    std::vector<engine::Handle<engine::SceneObject>> Rides;
    std::vector<engine::Handle<engine::SceneObject>> Bridges;
    std::vector<engine::Handle<engine::BoxCollider>> AllMoneyHubs;
    int NumberOfNpcsToSpawn = 0;
    int CurrentSegment = 0;  // the saved "UnlockedSegments"
    engine::Handle<engine::SceneObject> PlayerMesh;
    engine::Handle<engine::SceneObject> PlayerCamera;
    engine::Handle<engine::SceneObject> LandUnlockingCamera;
    engine::Handle<engine::SceneObject> BoatCamera;
    engine::Handle<engine::SceneObject> DollarParent;
    engine::Handle<engine::Text> MoneyCounter;
    engine::Handle<engine::Canvas> CottonCandyCanvas;
    engine::Handle<engine::Canvas> HUD;
    engine::Handle<engine::Canvas> BoatCanvas;
    engine::Handle<engine::Canvas> JoystickCanvas;
    engine::Handle<engine::Canvas> TrafficSignalUI;
    engine::Handle<engine::Image> Red;
    engine::Handle<engine::Image> Green;
    engine::Handle<engine::Image> TrafficSignal;
    engine::Handle<engine::SceneObject> BoatScene;  // the boat root
    engine::Handle<engine::Image> TransitionScreen;

private:
    engine::Handle<BoatSceneManager> boatSpline;

public:
    engine::Handle<engine::SceneObject> SceneShiftingPoint;  // the departure point
    engine::Handle<engine::SceneObject> HovercraftPoint;
    engine::Handle<engine::SceneObject> BikePoint;
    engine::Handle<engine::SceneObject> PlanePoint;
    engine::Handle<engine::SceneObject> CarPoint;
    engine::Handle<engine::SceneObject> Hoverboard;
    engine::Handle<JugglerManager> jugglerManager;
    engine::Handle<engine::Text> InsideBufferCount;
    engine::Handle<engine::Text> OutsideBufferCount;
    engine::Handle<engine::SceneObject> parentNpc;
    engine::Handle<engine::SceneObject> InsidebufferInstantiationPos;

private:
    int randomCounterNo = 0;

public:
    float radius = 5.0f;
    int numberOfObjectsInsideBuffer = 15;
    engine::Handle<engine::BoxCollider> Gate1;
    engine::Handle<engine::SceneObject> Gate1particles;
    engine::Handle<engine::SceneObject> Gate2;
    std::vector<engine::Handle<engine::SceneObject>> AllUnlockableSegments;
    std::shared_ptr<engine::AudioMixer> audioMixer;
    engine::Handle<engine::SceneObject> BriefcaseRwd;
    engine::Handle<engine::SceneObject> BriefcaseObj;
    engine::Handle<engine::SceneObject> InvestorRwd;
    engine::Handle<engine::SceneObject> InvestorObj;
    engine::Handle<engine::SceneObject> LoadingCanvas;
    bool inGameplay = false;
    bool canShowAd = false;
    float _remoteWait = 120.0f;  // seconds between timed interstitials
    float gameTime = 0.0f;       // seconds counted toward the next timed interstitial
    engine::Handle<engine::Text> AdBreakText;
    engine::Handle<engine::SceneObject> AdTimerBox;
    engine::Handle<OnboardingTutorial> onboardingTutorial;
    engine::Handle<CameraChangeController> cameraChangeController;
    engine::Handle<UnlockQueue> MainGateMainCounter2Queue;
    engine::Handle<engine::SceneObject> MainGateMainCounter2Camera;
    engine::Handle<engine::SceneObject> HireManagerAdSprite;
    engine::Handle<engine::SceneObject> partyPopper;  // particle-effect template
    engine::Handle<UnlockManager> ActivityManager;
    engine::Handle<TimerManager> SpeedupTimer;
    engine::Handle<engine::SceneObject> ShipPointPointer;
    engine::Handle<engine::SceneObject> DeparturePanelCrossBtn;
    engine::Handle<engine::Light> directionallight;
    engine::Handle<engine::TouchStick> touchJoystick;
    bool once = true;  // the timed-interstitial countdown has not been started in this run

private:
    float remainingTime = 0.0f;

public:
    int NpcAtTheGate = 0;  // visitors sent to the gate counters and not yet through

private:
    int lowerfactor = 0;
    int middlefactor = 0;
    int averagefactor = 0;
    int upperaveragefactor = 0;
    int elitefactor = 0;
    engine::Handle<UnlockLand> unlockLand;
    int TotalDollars = 0;  // money read by the last money-label refresh

public:
    bool isOnce = false;
    bool isOnceCheckForCameraPan = false;

private:
    int tempOutsideParkBufferCount = 0;

public:
    /// Boat mode: true while the boat scene is the active mode.
    inline static engine::WorldLocal<bool> isBoatScene{false};
    /// The last boat level unlocked a new ship.
    inline static engine::WorldLocal<bool> newShip{false};
    engine::Handle<engine::SceneObject> MoneyStackPos;  // carries the park's main money pile

private:
    engine::Handle<NpcController> CurrentVIPNpc;

public:
    engine::Handle<engine::SceneObject> VipStandPoint;
    engine::Handle<engine::SceneObject> VipBoatCutScene;
    engine::Handle<engine::SceneObject> VipTimer;
    engine::Handle<engine::SceneObject> cutsceneCamObj;
    engine::Handle<engine::SceneObject> OutsideGateMoneyStack;
    engine::Handle<engine::SceneObject> OutsideGateMoneyStackCamera;

    // Start-up, lifecycle, money label and the timed-interstitial countdown.
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;
    /// Message-relay listener; the text is not read.
    void HandleMessage(const std::string& message);
    /// Same as ConvertDollars(doCheck); called after every change of the saved money.
    void PrintMoney(bool doCheck);
    /// Refreshes the HUD money label; with isTrue also runs the onboarding cash check.
    void ConvertDollars(bool isTrue);
    /// Adds `multiplier` bills to the park's main money pile.
    void GenerateMoney(int multiplier);
    /// Starts the countdown at most once per run, 1 s later.
    engine::Sequence CallTimerBasedAdCoroutine();
    /// One-second tick of the timed-interstitial countdown.
    engine::Sequence TimerBasedAd();
    /// Stops the timed-interstitial countdown where it is (the boat levels start).
    void HoldTimedInterstitials();

    // Visitor population and flow.
    void InstantiateNPC();
    void StartTowardsParkBuffer();
    void AssignNpcOnGateQueueCreating();
    /// The gate stream: outside visitors to the gate counters, 1.5 s apart after 2.5 s.
    engine::Sequence StartTowardsPark();
    void CalculateTypesOfNpcs();
    void CalculateTypesOfNpcsOfInsideBuffer();
    engine::Sequence InstantiateNpcInsideBuffer();
    void ChooseRideForNpcsInsideBuffer();
    /// Up to 5 inside-buffer visitors to a newly unlocked ride, 1.5 s apart.
    engine::Sequence AssignRidesToNpcInBuffer(engine::Handle<RideManager> rideManager);
    void AssignNpcOnRideQueueCreating(RideManager* m_ridemanager, TicketCounter* m_ticketcounter);
    /// Up to 5 inside-buffer visitors to a newly bought ride counter, 2.5 s apart.
    engine::Sequence AssignRidesToNpcInBuffer(engine::Handle<RideManager> rideManager,
                                              engine::Handle<TicketCounter> ticketcounter);
    void SeatIsEmptyInRide(TicketCounter* ticketCounter);
    void QueueIsEmptyInRide(RideManager* rideManager, TicketCounter* ticketCounter);
    void AddToInsideBuffer(NpcController* npc);
    void RemoveFromInsideBuffer(NpcController* npc);
    void ShowTotalNpcInPark();
    void HideMainGateCounter();
    void ShowMainGateCounter();
    void EnterPark(NpcController* NPC);
    engine::Sequence EnableNpc(engine::Handle<NpcController> NPC);
    /// Destroys the outside-buffer visitors from index `keep` on, newest first, each taken off
    /// every visitor list.
    void TrimOutsideBuffer(int keep);
    /// Destroys the inside-buffer visitors from index `keep` on, newest first, each taken off
    /// every visitor list.
    void TrimInsideBuffer(int keep);
    /// Lists arriving boat passengers as new outside visitors: available, in the park, waiting
    /// outside; a visitor listed already is not listed twice.
    void AdmitArrivingVisitors(const std::vector<engine::Handle<NpcController>>& arrivals);

    // The visitor lists, the gate count and the free-gate list change only through these verbs.
    /// One more visitor sent to the gate counters and not yet through.
    void AddGateVisitor();
    /// One visitor through a gate counter.
    void RemoveGateVisitor();
    /// Lists gate `gate` (index into EntryTicketCounters) as free, once.
    void MarkGateFree(int gate);
    /// Takes gate `gate` off the free list.
    void MarkGateFull(int gate);
    /// A uniformly drawn entry of the free-gate list; -1 when it is empty.
    [[nodiscard]] int RandomFreeGate();
    /// Appends `npc` to the outside buffer.
    void AddToOutsideBuffer(NpcController* npc);
    /// Removes the first occurrence of `npc` from the outside buffer.
    void RemoveFromOutsideBuffer(NpcController* npc);
    /// `npc` leaves the park for good: off AvailableNPC and TotalNPCListInPark, count label refreshed.
    void RemoveVisitor(NpcController* npc);
    /// The inside-buffer point for the next visitor, the points used in turn; null without points.
    engine::SceneObject* NextBufferPosition();
    /// Opens gate counter `counter` (once).
    void AddEntryCounter(TicketCounter* counter);
    /// Lists the unlocked activity `activity` (once).
    void AddActivity(RideManager* activity);
    /// The add-visitors power-up: `count` fresh visitors spawned into the outside buffer.
    void SpawnOutsideVisitors(int count);

    // Park segments and camera pans.
    void InitiatePark();
    void UnlockSegment(bool doUpdate);
    engine::Sequence ShowcaseLandUnlocking();
    void ShowPanningCamera();
    engine::Sequence CheckForCameraPanForUnlockableSegment();
    void CameraPanTowardsBuyableUnlockSegment();
    void ResetCamFromPurchasableSegments();
    void BackToPlayer();
    void ShowCameraPanningTutorial(engine::Transform* targetObj);
    engine::Sequence DelayTutorialCamtoPlayer();
    engine::Sequence HideTutorialCam(engine::Handle<engine::SceneObject> cam);
    engine::Sequence DelayForChairSwingCamTransition();
    engine::Sequence DelayForCottonCandyCamTransition();
    void ShowCameraPanTowardsActivity();
    void CallShowCamerapanTowardsActivityWithDelay();
    void ShipStandPointingTutorial();
    void EnableShipPointWithDelay();
    void EnableSceneShiftingPoint();

    // Switching between the park and the boat levels.
    void SwitchPlayerPosition();
    void DelayCall();
    void StartBoatSceneAfterDelay();
    void StartBoatScene();
    void DisableTransitionScreen();
    void SetProfileData();
    void EndBoatScene();
    void ChangeCameraWithDelay();
    void StartVipBoatCutScene();
    void TurnOffVipCutscene();
    void HideVipBoatCutScene();
    void EnableDollarPickupAfterDelay();
    void HideBoatSceneWithDelay();

    // Offer buttons: each writes its reward code and asks for a rewarded video.
    void ShowGetInvestmentRwdAd();
    void ShowGetInvestorAmountRwdAd();
    void ShowCottonCandyRwdAd();
    void ShowManagerRwdAd();
    void ShowRideRwdAd();
    void ShowVIPRwdAd();
    void ShowShipClaimRwdAd();
    void ShowShipClaimandEquipRwdAd();
    void ShowShipClaimBeforShipScene();
    void ShowVisitorsPowerUpRwdAd();
    void ShowMagnetPowerUpRwdAd();
    void ShowMultiplyPowerUpRwdAd();
    void ShowSpeedUpRwdAd();

    // Grants, called by the reward dispatch and the free onboarding paths.
    void GiveInvestmentRwd();
    void RewardActivity();
    void InstantiateVIP();
    void GiveInvestorAmountRwd();
    void GetSpeedUpNpcPowerUp();
    void EnableMangeticMechanics();
    void DisableMangeticMechanics();
    void DefaultSpeedNpcPowerUp();
    /// Keeps the reward pile up for 3 s and until no collection runs, then brings its offer zone back.
    engine::Sequence DelayCallForRwdEnableAgain(engine::Handle<engine::SceneObject> go,
                                                engine::Handle<engine::SceneObject> rwdHub);

    // Close buttons and other buttons.
    void CrossActivityUI();
    void VipCrossBtn();
    void InvestorCrossBtn();
    void CheerleaderCrossBtn();
    void BriefcaseCrossBtn();
    void BoatDepartureCrossBtn();
    void HireManagerCrossBtn();
    void RidePowerupCrossBtn();
    void CrossShipClaimBtn();
    void BoatDepartureBtn();
    void NextBtn();
    void StopPlayerAnimation();
    void ShowCottonCandyActivityForVipOnboarding();
    void ShowChairSwingRideForVipOnboarding();

private:
    uint64_t messageToken = 0;  // the relay subscription, held while enabled

    // A visitor from a random template under parentNpc at `position`; null (logged) without one.
    engine::SceneObject* SpawnVisitor(engine::Vec3 position);
    void AssignTypes(const std::vector<engine::Handle<NpcController>>& visitors);
    void RefreshInsideLabel();
    // Starts the reward pile's window, ending an earlier window of the same pile.
    void ShowRewardPile(engine::Handle<engine::SceneObject> go, engine::Handle<engine::SceneObject> rwdHub);

    bool magnetOn = false;  // the money-pile zones are widened
    // Each widened zone with its size before the widening, restored exactly when the magnet ends.
    std::vector<std::pair<engine::Handle<engine::BoxCollider>, engine::Vec3>> magnetSizes;
};
