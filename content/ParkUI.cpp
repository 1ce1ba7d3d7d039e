// The park's screen UI: the widget tree comes from the layout table below (one row per widget,
// parents before children); ParkUIWiring.cpp then gives the park's components their references
// and every button its bindings. Screen positions are left out: nothing is drawn headless.
#include "content/ParkUI.h"

#include <string>

#include "content/ParkUITree.h"
#include "engine/Audio.h"
#include "engine/UI.h"
#include "park/core/ParkManager.h"
#include "park/interface/TimerManager.h"
#include "park/interface/UIManager.h"

namespace content::parkui {
namespace {

// The kind decides which components AddParts puts on the object and how a row's content is read;
// Canvas, Dropdown and Countdown ignore content. A new kind needs its own case there, because the
// switch has no default and an unhandled kind would leave a bare object.
enum class Kind : unsigned char {
    Canvas,     // a screen layer
    Panel,      // a grouping object; a non-empty content names its backdrop sprite
    Image,      // content: sprite name
    Fill,       // an image filled from 0 (bars); content: sprite name
    Text,       // content: the label's text
    Button,     // content: sprite name
    Dropdown,   // options are filled by the wiring
    Countdown,  // an effect countdown; its label is a child
};

// Applied by the second loop of the WidgetTree constructor, not while the object is being created.
// Shown has no branch there and leaves the object as it was created.
enum class Start : unsigned char {
    Shown,
    Hidden,    // object inactive: operations show it with SetActive(true)
    // Valid only on Canvas rows: the constructor fetches the row's canvas and uses it without a
    // null check, and neither static_assert covers this.
    Disabled,  // canvas component off on an active object: operations enable the canvas
};

// One row of the table. The views point at string literals, so they stay valid for the whole run
// and the table can be checked at compile time.
struct Widget {
    std::string_view name;
    // Must equal the parent row's name letter for letter, odd capitals included:
    // MultiplePowerupText names "MultiplePowerupbtn", and "MultiplePowerupBtn" would stop the
    // build.
    std::string_view parent;  // empty: directly under the UI root
    Kind kind;
    Start start;
    std::string_view content;
};

// clang-format off
constexpr Widget kLayout[] = {
    // Park HUD: money, advert-break countdown, visitor counts, its sound pair, the power-up
    // popup buttons (magnet, triple money, add visitors) and the countdowns of timed effects.
    {"HUD",                   "",                    Kind::Canvas,    Start::Shown,    ""},
    {"MoneyCounter",          "HUD",                 Kind::Text,      Start::Shown,    "$0"},
    {"AdTimerBox",            "HUD",                 Kind::Panel,     Start::Shown,    "AdTimerBox"},
    {"AdBreakText",           "AdTimerBox",          Kind::Text,      Start::Shown,    ""},
    {"InsideBufferCount",     "HUD",                 Kind::Text,      Start::Shown,    "Inside: 0"},
    {"OutsideBufferCount",    "HUD",                 Kind::Text,      Start::Shown,    "0"},
    {"SettingButtonHUD",      "HUD",                 Kind::Button,    Start::Shown,    "Settings"},
    {"VibrateButtonHUD",      "HUD",                 Kind::Button,    Start::Hidden,   "SoundOff"},
    {"SoundButtonHUD",        "HUD",                 Kind::Button,    Start::Hidden,   "SoundOn"},
    {"MagneticPowerupBtn",    "HUD",                 Kind::Button,    Start::Hidden,   "Magnet"},
    {"MagneticPowerupText",   "MagneticPowerupBtn",  Kind::Text,      Start::Shown,    "MAGNET"},
    {"MagneticBtnAdsIcon",    "MagneticPowerupBtn",  Kind::Image,     Start::Shown,    "AdIcon"},
    {"MultiplePowerupbtn",    "HUD",                 Kind::Button,    Start::Hidden,   "TripleMoney"},
    {"MultiplePowerupText",   "MultiplePowerupbtn",  Kind::Text,      Start::Shown,    "3X MONEY"},
    {"MultiplyBtnAdsIcons",   "MultiplePowerupbtn",  Kind::Image,     Start::Shown,    "AdIcon"},
    {"CallVistorsBtn",        "HUD",                 Kind::Button,    Start::Hidden,   "AddVisitors"},
    {"CallVistorsText",       "CallVistorsBtn",      Kind::Text,      Start::Shown,    "+25 VISITORS"},
    {"CallVistorsAdsIcon",    "CallVistorsBtn",      Kind::Image,     Start::Shown,    "AdIcon"},
    {"PowerUpTimer",          "HUD",                 Kind::Countdown, Start::Hidden,   ""},
    {"PowerUpTimerText",      "PowerUpTimer",        Kind::Text,      Start::Shown,    "00:00"},
    {"CarTimer",              "HUD",                 Kind::Countdown, Start::Hidden,   ""},
    {"CarTimerText",          "CarTimer",            Kind::Text,      Start::Shown,    "00:00"},
    {"PlaneTimer",            "HUD",                 Kind::Countdown, Start::Hidden,   ""},
    {"PlaneTimerText",        "PlaneTimer",          Kind::Text,      Start::Shown,    "00:00"},
    {"BikeTimer",             "HUD",                 Kind::Countdown, Start::Hidden,   ""},
    {"BikeTimerText",         "BikeTimer",           Kind::Text,      Start::Shown,    "00:00"},
    {"HovercraftTimer",       "HUD",                 Kind::Countdown, Start::Hidden,   ""},
    {"HovercraftTimerText",   "HovercraftTimer",     Kind::Text,      Start::Shown,    "00:00"},
    {"SpeedupTimer",          "HUD",                 Kind::Countdown, Start::Hidden,   ""},
    {"SpeedupTimerText",      "SpeedupTimer",        Kind::Text,      Start::Shown,    "00:00"},
    {"ActivityManagerTimer",  "HUD",                 Kind::Countdown, Start::Hidden,   ""},
    {"ActivityManagerTimerText", "ActivityManagerTimer", Kind::Text,  Start::Shown,    "00:00"},
    {"VipPaneltimerText",     "HUD",                 Kind::Text,      Start::Hidden,   "00:00"},

    // The settings pair, on its own layer so it stays reachable in both park and boat mode.
    {"SettingsCanvas",        "",                    Kind::Canvas,    Start::Shown,    ""},
    {"SettingButton",         "SettingsCanvas",      Kind::Button,    Start::Shown,    "Settings"},
    {"VibrateButton",         "SettingsCanvas",      Kind::Button,    Start::Hidden,   "SoundOff"},
    {"SoundButton",           "SettingsCanvas",      Kind::Button,    Start::Hidden,   "SoundOn"},

    // The shared popup canvas: every offer panel, the departure, claim and level-end screens.
    // Children are plain objects (no canvas of their own), so disabling the canvas hides them all.
    {"PowerUpsCanvas",        "",                    Kind::Canvas,    Start::Disabled, ""},
    {"BgImage",               "PowerUpsCanvas",      Kind::Image,     Start::Hidden,   "Backdrop"},
    {"VipBg",                 "PowerUpsCanvas",      Kind::Image,     Start::Hidden,   "VipBackdrop"},
    {"VipPanel",              "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "VipPanel"},
    {"VipTitle",              "VipPanel",            Kind::Text,      Start::Shown,    "VIP VISITOR"},
    {"VipBtn",                "VipPanel",            Kind::Button,    Start::Shown,    "GetButton"},
    {"VipAdPng",              "VipBtn",              Kind::Image,     Start::Hidden,   "AdIcon"},
    {"VipCrossBtn",           "VipPanel",            Kind::Button,    Start::Shown,    "Cross"},
    {"InvestmentPanel",       "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "BriefcasePanel"},
    {"InvestmentTitle",       "InvestmentPanel",     Kind::Text,      Start::Shown,    "BRIEFCASE"},
    {"InvestmentBtn",         "InvestmentPanel",     Kind::Button,    Start::Shown,    "GetButton"},
    {"InvestmentCrossBtn",    "InvestmentPanel",     Kind::Button,    Start::Shown,    "Cross"},
    {"InvestorAmountPanel",   "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "InvestorPanel"},
    {"InvestorAmountText",    "InvestorAmountPanel", Kind::Text,      Start::Shown,    "5K"},
    {"InvestorBtn",           "InvestorAmountPanel", Kind::Button,    Start::Shown,    "GetButton"},
    {"InvestorAdPng",         "InvestorBtn",         Kind::Image,     Start::Hidden,   "AdIcon"},
    {"InvestorCrossBtn",      "InvestorAmountPanel", Kind::Button,    Start::Shown,    "Cross"},
    {"ManagerPanel",          "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "ManagerPanel"},
    {"ManagerTitle",          "ManagerPanel",        Kind::Text,      Start::Shown,    "HIRE MANAGER"},
    {"HireManagerBtn",        "ManagerPanel",        Kind::Button,    Start::Shown,    "GetButton"},
    {"HireManagerAdSprite",   "HireManagerBtn",      Kind::Image,     Start::Hidden,   "AdIcon"},
    {"HireManagerCrossBtn",   "ManagerPanel",        Kind::Button,    Start::Shown,    "Cross"},
    {"CheerleaderPanel",      "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "CheerleaderPanel"},
    {"CheerleaderTitle",      "CheerleaderPanel",    Kind::Text,      Start::Shown,    "SPEED UP VISITORS"},
    {"CheerleaderBtn",        "CheerleaderPanel",    Kind::Button,    Start::Shown,    "GetButton"},
    {"CheerleaderCrossBtn",   "CheerleaderPanel",    Kind::Button,    Start::Shown,    "Cross"},
    {"RideBoardCanvas",       "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "VehiclePanel"},
    {"RideNameText",          "RideBoardCanvas",     Kind::Text,      Start::Shown,    "CAR"},
    {"RidePowerUpSprite",     "RideBoardCanvas",     Kind::Image,     Start::Shown,    "Car"},
    {"RideBtn",               "RideBoardCanvas",     Kind::Button,    Start::Shown,    "GetButton"},
    {"RideCrossBtn",          "RideBoardCanvas",     Kind::Button,    Start::Shown,    "Cross"},
    {"DeparturePanel",        "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "DeparturePanel"},
    {"DepartureTitle",        "DeparturePanel",      Kind::Text,      Start::Shown,    "BOAT DEPARTURE"},
    {"DepartureBtn",          "DeparturePanel",      Kind::Button,    Start::Shown,    "GoButton"},
    {"DeparturePanelCrossBtn", "DeparturePanel",     Kind::Button,    Start::Shown,    "Cross"},
    {"ClaimNewShipPanel",     "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "ClaimPanel"},
    {"ClaimableShipImage",    "ClaimNewShipPanel",   Kind::Image,     Start::Shown,    "Ship0"},
    {"ClaimShipBtn",          "ClaimNewShipPanel",   Kind::Button,    Start::Shown,    "ClaimButton"},
    {"ClaimShipCrossBtn",     "ClaimNewShipPanel",   Kind::Button,    Start::Shown,    "Cross"},
    {"ShipProgressionCanvas", "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "LevelEndPanel"},
    // The fill bar wears the background art and the background bar the filler art, crosswise,
    // as the ship-unlock code sets them.
    {"ShipBgBar",             "ShipProgressionCanvas", Kind::Image,   Start::Shown,    "ShipBarFill0"},
    {"ShipFillBar",           "ShipProgressionCanvas", Kind::Fill,    Start::Shown,    "ShipBarBg0"},
    {"PercentageText",        "ShipProgressionCanvas", Kind::Text,    Start::Shown,    "0%"},
    {"NextBtn",               "ShipProgressionCanvas", Kind::Button,  Start::Hidden,   "NextButton"},
    {"ShipRwdCanvas",         "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "ShipRewardPanel"},
    {"ShipUnlockedImage",     "ShipRwdCanvas",       Kind::Image,     Start::Shown,    "Ship0"},
    {"BoatUnlockBox",         "ShipRwdCanvas",       Kind::Panel,     Start::Shown,    "ClaimBox"},
    {"ShipClaimBtn",          "BoatUnlockBox",       Kind::Button,    Start::Shown,    "ClaimButton"},
    {"ShipRwdCrossBtn",       "BoatUnlockBox",       Kind::Button,    Start::Shown,    "Cross"},
    {"connectionFailed",      "PowerUpsCanvas",      Kind::Panel,     Start::Hidden,   "NoConnectionPanel"},
    {"ConnectionFailedText",  "connectionFailed",    Kind::Text,      Start::Shown,    "NO INTERNET CONNECTION"},
    {"ConnectionFailedCrossBtn", "connectionFailed", Kind::Button,    Start::Shown,    "Cross"},

    // The ship carousel that the boat HUD opens: page through the ships; the button of the shown
    // ship's state (in use, claimable, ready to equip) is the only one of the three shown.
    {"ShipSelectionPanel",    "",                    Kind::Canvas,    Start::Disabled, ""},
    {"SelectedImage",         "ShipSelectionPanel",  Kind::Image,     Start::Shown,    "Ship0"},
    {"LeftArrowBtn",          "ShipSelectionPanel",  Kind::Button,    Start::Shown,    "ArrowLeft"},
    {"RightArrowBtn",         "ShipSelectionPanel",  Kind::Button,    Start::Shown,    "ArrowRight"},
    {"InUse",                 "ShipSelectionPanel",  Kind::Button,    Start::Hidden,   "InUseButton"},
    {"ClaimBtn",              "ShipSelectionPanel",  Kind::Button,    Start::Hidden,   "ClaimButton"},
    {"EquipBtn",              "ShipSelectionPanel",  Kind::Button,    Start::Hidden,   "EquipButton"},
    {"ShipSelectionCrossBtn", "ShipSelectionPanel",  Kind::Button,    Start::Shown,    "Cross"},

    // Cotton candy: the out-of-stock popup (make candy, ten candies for a video, close) and the
    // candy-making screen, whose machine button counts one candy per press.
    {"CottonCandyCanvas",     "",                    Kind::Canvas,    Start::Disabled, ""},
    {"CottonCandyPopup",      "CottonCandyCanvas",   Kind::Panel,     Start::Shown,    "CandyPopup"},
    {"MakeCandyBtn",          "CottonCandyPopup",    Kind::Button,    Start::Shown,    "MakeCandyButton"},
    {"Get10CandiesBtn",       "CottonCandyPopup",    Kind::Button,    Start::Shown,    "GetButton"},
    {"CottonCandyCrossBtn",   "CottonCandyPopup",    Kind::Button,    Start::Shown,    "Cross"},
    {"CandyCanvas",           "",                    Kind::Canvas,    Start::Disabled, ""},
    {"CottonCandyPanel",      "CandyCanvas",         Kind::Panel,     Start::Hidden,   "CandyMachinePanel"},
    {"CandyMachineBtn",       "CottonCandyPanel",    Kind::Button,    Start::Shown,    "CandyMachine"},
    {"HoldtoStartText",       "CandyCanvas",         Kind::Text,      Start::Hidden,   "HOLD TO START"},
    {"ActivityCanvas",        "",                    Kind::Canvas,    Start::Shown,    ""},

    // The touch stick's picture; the stick itself may come with the character.
    {"JoystickCanvas",        "",                    Kind::Canvas,    Start::Shown,    ""},
    {"Joystick",              "JoystickCanvas",      Kind::Image,     Start::Shown,    "JoystickBg"},
    {"JoystickKnob",          "Joystick",            Kind::Image,     Start::Shown,    "JoystickKnob"},

    // Full-screen layers: the profile screen of the first boat levels, the loading screen before
    // a boat level and the black-out of boat transitions (clear until faded in).
    {"ProfileCanvas",         "",                    Kind::Canvas,    Start::Disabled, ""},
    {"ProfileTitle",          "ProfileCanvas",       Kind::Text,      Start::Shown,    "TELL US ABOUT YOU"},
    {"Gender",                "ProfileCanvas",       Kind::Dropdown,  Start::Shown,    ""},
    {"Age",                   "ProfileCanvas",       Kind::Dropdown,  Start::Shown,    ""},
    {"ProfileConfirmBtn",     "ProfileCanvas",       Kind::Button,    Start::Shown,    "ConfirmButton"},
    {"LoadingCanvas",         "",                    Kind::Canvas,    Start::Hidden,   ""},
    {"LoadingBackground",     "LoadingCanvas",       Kind::Image,     Start::Shown,    "LoadingScreen"},
    {"LoadingText",           "LoadingCanvas",       Kind::Text,      Start::Shown,    "LOADING..."},
    {"TransitionCanvas",      "",                    Kind::Canvas,    Start::Shown,    ""},
    {"TransitionScreen",      "TransitionCanvas",    Kind::Image,     Start::Shown,    ""},
};
// clang-format on

constexpr bool NamesAreUnique() {
    // Compares every pair of rows once. Starting j at i + 1 keeps a row from being compared with
    // itself, which would always look like a duplicate. The quadratic cost is paid by the
    // compiler, not at run time.
    for (size_t i = 0; i < std::size(kLayout); ++i)
        for (size_t j = i + 1; j < std::size(kLayout); ++j)
            if (kLayout[i].name == kLayout[j].name) return false;
    return true;
}

// For each row with a parent, searches only the rows above it. MoneyCounter is row 1 and finds HUD
// at row 0; moved to row 0, it would have no rows to search, found would stay false and the check
// would fail.
constexpr bool ParentsComeFirst() {
    for (size_t i = 0; i < std::size(kLayout); ++i) {
        // A top-level widget hangs under the UI root, which is not in the table, so there is no
        // row to look for.
        if (kLayout[i].parent.empty()) continue;
        bool found = false;
        // The bound j < i leaves out the row itself and all later ones, so a widget can't be its
        // own parent and two widgets can't be parents of each other. The search ends at the first
        // match.
        for (size_t j = 0; j < i && !found; ++j) found = kLayout[j].name == kLayout[i].parent;
        if (!found) return false;
    }
    return true;
}

// Uniqueness holds across the whole table, not just among siblings. That is why each panel's close
// button has its own name, such as VipCrossBtn and RideCrossBtn, instead of a shared one.
static_assert(NamesAreUnique(), "every widget name is used once: bindings look widgets up by name");
// The WidgetTree constructor creates objects in table order and looks each parent up among those
// already created, so a child placed above its parent would have nothing to attach to.
static_assert(ParentsComeFirst(), "a widget's parent is listed before it");

// Gives a freshly created object the components of its kind and fills in the row's content. It
// leaves the start state alone, since that has to wait until all rows exist, and it connects
// nothing to other objects.
void AddParts(engine::SceneObject& object, const Widget& w) {
    switch (w.kind) {
        case Kind::Canvas:
            object.AddComponent<engine::Canvas>();
            break;
        case Kind::Panel:
            // A panel without a backdrop gets no component at all and serves only as a parent, so
            // code that looks for an Image on a panel must allow for none.
            if (!w.content.empty()) object.AddComponent<engine::Image>()->sprite.name = w.content;
            break;
        case Kind::Image:
            object.AddComponent<engine::Image>()->sprite.name = w.content;
            break;
        case Kind::Fill: {
            auto* image = object.AddComponent<engine::Image>();
            image->sprite.name = w.content;
            // The bar starts empty and stays so until other code sets an amount. For ShipFillBar
            // this agrees with the "0%" that PercentageText starts with.
            image->SetFillAmount(0.0f);
            break;
        }
        case Kind::Text:
            object.AddComponent<engine::Text>()->text = w.content;
            break;
        case Kind::Button:
            // A button is two components on one object: the Image carries the art and the Button
            // takes the presses. Code that changes a button's look therefore goes through the
            // Image.
            object.AddComponent<engine::Image>()->sprite.name = w.content;
            object.AddComponent<engine::Button>();
            break;
        case Kind::Dropdown:
            object.AddComponent<engine::Dropdown>();
            break;
        case Kind::Countdown:
            // Only the timer component is added here. Its label is a separate Text row, as
            // CarTimerText is under CarTimer, and nothing in this function tells the timer about
            // it.
            object.AddComponent<TimerManager>();
            break;
    }
}

}  // namespace

// Builds the tree in two passes over the table: the first creates, equips and registers each
// object, the second applies the start states. The root is stored before the body runs because the
// first pass already attaches top-level widgets to it.
WidgetTree::WidgetTree(engine::World& world, engine::SceneObject* uiRoot) : root(uiRoot) {
    for (const Widget& w : kLayout) {
        // Object finds the parent by name among the entries stored by earlier turns of this loop.
        // VipAdPng, for example, resolves to VipBtn, which was attached to VipPanel, which was
        // attached to PowerUpsCanvas, which hangs under the root.
        engine::SceneObject* parent = w.parent.empty() ? root : Object(w.parent);
        engine::SceneObject* object = world.CreateObject(std::string(w.name), parent);
        AddParts(*object, w);
        // Has to happen before the next row is handled, since that row may name this one as its
        // parent. The second pass and the wiring find objects through the same entries.
        objects.emplace(w.name, object);
    }
    // Hidden after the whole tree exists, so a hidden parent never hides a child's creation.
    for (const Widget& w : kLayout) {
        engine::SceneObject* object = Object(w.name);
        // Switches off only the row's own object. VipPanel is Hidden while VipTitle below it is
        // Shown, so an operation that shows the panel need not show each of its children as well.
        if (w.start == Start::Hidden) object->SetActive(false);
        // The object itself stays active and only its canvas goes off, so the operation that opens
        // this screen must enable the canvas; calling SetActive(true) on the object would change
        // nothing.
        if (w.start == Start::Disabled) object->GetComponent<engine::Canvas>()->SetEnabled(false);
    }
}

// Gathers the top objects of the scene's hierarchies, each once, so the wiring can look for park
// components below them. The list is a snapshot: objects created after this constructor are not
// added to it.
SceneComponents::SceneComponents(const engine::World& world, ParkManager& park) {
    // Many behaviours can sit in one hierarchy; each is reduced to its top object, so ten of them
    // under the same root still give one entry.
    for (engine::Behaviour* b : world.FindAll<engine::Behaviour>()) AddRoot(b->gameObject());
    AddRoot(park.gameObject());
    // These references and the segments below are added by name so that their hierarchies are
    // covered whatever FindAll returned. A root already found is not added twice, and an unset
    // reference is skipped by AddRoot.
    AddRoot(park.BoatScene.Get());
    AddRoot(park.VipTimer.Get());
    for (const auto& segment : park.UnlockableSegments) AddRoot(segment.Get());
}

// Takes an object at any depth and records the top of its hierarchy. Null and template objects are
// ignored, so callers can pass references unchecked, and templates don't get wired as if they were
// part of the scene.
void SceneComponents::AddRoot(engine::SceneObject* object) {
    if (!object || object->IsTemplate()) return;
    engine::SceneObject* root = object->transform().Root()->gameObject();
    // Keeps the roots distinct and in the order they were first met. Without the check, a search
    // through the roots would visit the same hierarchy several times.
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
}

}  // namespace content::parkui

namespace content {

// Runs in a fixed order: scan the existing scene, create the UI root, build the widgets, then
// wire. The scene and tree helpers are locals that end with this call, so the wiring and its
// button bindings must not keep references to them; the created objects belong to the world and
// remain.
void BuildParkUI(engine::World& world, ParkManager* park) {
    assert(park && "the park UI needs the park manager");
    // The assert vanishes in builds with NDEBUG; there a null park returns early, before any
    // object has been created.
    if (!park) return;

    // Taken before the UI root exists, so the scan sees only the park's own objects. Further down,
    // the new UI's components could turn up in it and make ParkUI one of the scene's roots.
    parkui::SceneComponents scene(world, *park);

    engine::SceneObject* root = world.CreateObject("ParkUI");
    // The root is not a row of the table, so its manager and its sound source are handed to the
    // wiring as separate arguments.
    auto* ui = root->AddComponent<UIManager>();
    auto* popUpSound = root->AddComponent<engine::AudioSource>();
    popUpSound->clip = {"PopUp", 0.5f};
    // The source is there to be triggered when a popup opens; left on, this flag would make it
    // sound as soon as the UI starts.
    popUpSound->playOnAwake = false;

    parkui::WidgetTree tree(world, root);
    // Comes last because it looks widgets up by name and needs every row in place. The start
    // states are already applied by then, so it also meets hidden objects and disabled canvases.
    parkui::WireParkUI(world, tree, scene, *park, *ui, popUpSound);
}

}  // namespace content
