// Forward declarations of every game class (park, boat levels, services), so headers can name
// each other without include-order coupling. Include the class's own header to use it.
#pragma once

// Park.
class GameConstants;
class ParkManager;
class SplashManager;
class QualityChecks;
template <class T>
class Singleton;
class NpcController;
class NpcAnimationController;
class NavmeshAi;
class GraphUpdateForCollider;
class VipSpawner;
class VipTimerManager;
class TicketCounter;
class ManagerAnimationController;
class RideManager;
class Sender;
class MoneyStockPile;
class StockPileLayer;
class MoveAndRotate;
class JugglerManager;
class JokerDollarPickup;
class DollarPickup;
class UnlockLand;
class UnlockQueue;
class UnlockManager;
class Bridge;
class Land;
class TimerManager;
class UIManager;
class SlidePanel;
class OnboardingTutorial;
class ThirdPersonController;
class SingleJoystick;
class PlayerCameraControl;
class Cinetouch;
class CameraChangeController;
class DirectionArrow;
class AudioManager;
class TailAnimation;
class WaterMotion;
class workDesk;
class CubeStack;
class PlayerManager;
class Movement;
class HoverboardController;

// Boat levels.
class BoatSceneManager;
class BoatLevel;
class SplineControllerInputRail;
class StopManager;
class ShipManager;
class SpotTarget;
class BarierMechanics;
class ShipCollisionDetection;
class RagdollForce;
class ApplyForceOnRagdoll;
class FinishStop;
class ShipUnlockingManager;
class SceneSwitch;

// Services.
class AdmobManager;
class AdmobManagerNew;
class BannerAdReference;
class RectBannerAdReference;
class InterstitialReference;
class RemoteConfig;
