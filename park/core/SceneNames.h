// Names that the scene and the game must spell the same way: object tags, animator parameters
// and mixer parameters. Every file names them through these constants, so a typo fails to build.
#pragma once
#include <string_view>

namespace Tags {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view NPC = "NPC";
inline constexpr std::string_view VIP = "VIP";
inline constexpr std::string_view Shop = "Shop";
inline constexpr std::string_view Queue = "Queue";
inline constexpr std::string_view ManagerSpot = "ManagerSpot";
inline constexpr std::string_view Investor = "Investor";
inline constexpr std::string_view Briefcase = "Briefcase";
inline constexpr std::string_view Car = "Car";
inline constexpr std::string_view Bike = "Bike";
inline constexpr std::string_view Plane = "Plane";
inline constexpr std::string_view Hovercraft = "Hovercraft";
inline constexpr std::string_view Cheerleader = "Cheerleader";
inline constexpr std::string_view PointingArrow = "PointingArrow";
inline constexpr std::string_view Ship = "Ship";
inline constexpr std::string_view Obstacles = "Obstacles";
inline constexpr std::string_view BigObstacle = "BigObstacle";
inline constexpr std::string_view EndTrigger = "EndTrigger";
inline constexpr std::string_view MainCamera = "MainCamera";
/// A paper table, a paper delivery point and a loose bill, for the paper-carrying character.
inline constexpr std::string_view table = "table";
inline constexpr std::string_view pp = "pp";
inline constexpr std::string_view dollar = "dollar";
}  // namespace Tags

namespace AnimatorParams {
/// A visitor's int: Idle 0, Walk 1, Run 2, Sit 3, buffer and fall variants above.
inline constexpr std::string_view State = "State";
/// The character's and a hired manager's int.
inline constexpr std::string_view AnimState = "AnimState";
/// The office worker's and the paper-carrying character's bools.
inline constexpr std::string_view work = "work";
inline constexpr std::string_view run = "run";
inline constexpr std::string_view carry = "carry";
inline constexpr std::string_view RunWithPapers = "RunWithPapers";
inline constexpr std::string_view idle = "idle";
}  // namespace AnimatorParams

namespace MixerParams {
inline constexpr std::string_view MasterVolume = "MasterVolume";
inline constexpr std::string_view AmbianceMusic = "AmbianceMusic";
}  // namespace MixerParams
