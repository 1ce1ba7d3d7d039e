/*
 * Drives UI components directly from code and checks the values they store, the listeners they
 * call and the input they refuse. Each case builds its own small screen, adds a component to the
 * widget, attaches listeners that count or record, and then compares the record with the stored
 * state. Setters bring a value into range first and notify only if the stored value changed.
 * Whether input is accepted depends on the component, its object and the parents above it, and for
 * taps also on the canvas.
 */
#include "engine/UI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::Dropdown;
using engine::Image;
using engine::LogCapture;
using engine::LogLevel;
using engine::PointerEvents;
using engine::Slider;
using engine::Vec2;

// NaN compares false with everything, so a clamp built from plain comparisons can let it through.
// That is why it has cases of its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A canvas with one widget object under it.
struct Screen {
    // Members are initialised in the order they are declared, and each one here uses those before
    // it. The world must stay first; it is then also destroyed last.
    engine::World world;
    engine::SceneObject* canvasObject = world.CreateObject("Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    engine::SceneObject* widget = world.CreateObject("Widget", canvasObject);
};

TEST(Image, FillAmountIsClampedToZeroToOneAndNaNStoresZero) {
    Screen s;
    Image* image = s.widget->AddComponent<Image>();
    EXPECT_EQ(image->FillAmount(), 1.0f);
    struct Case {
        float set, expected;
    } cases[] = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {kInf, 1.0f}, {-kInf, 0.0f}, {kNaN, 0.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        image->SetFillAmount(c.set);
        EXPECT_EQ(image->FillAmount(), c.expected) << "set " << c.set;
    }
}

TEST(Image, ColourChannelsAreKeptAsGivenForTheDisplayToClamp) {
    Screen s;
    Image* image = s.widget->AddComponent<Image>();
    EXPECT_EQ(image->color, engine::Color::White());
    // Far outside 0 to 1, yet it reads back unchanged: color is a plain field with no setter to
    // clamp it.
    image->color.a = 255.0f;
    EXPECT_EQ(image->color.a, 255.0f);
    EXPECT_TRUE(image->sprite.IsEmpty());
}

TEST(Slider, SetValueClampsRoundsAndNotifiesOnlyOnARealChange) {
    // The notification count follows the final value, not the one passed in. With whole numbers
    // 3.2 rounds to the 3 already stored and stays silent, 2.5 rounds away from zero to 3, and
    // 10.6 ends at the maximum of 10. In the inverted range 5 to 1, both the start of 0 and the
    // set of 3 end at 5, so nothing changes.
    struct Case {
        const char* what;
        float min, max;
        bool whole;
        float start, set, expected;
        int notifications;
    } cases[] = {
        {"inside", 0, 1, false, 0, 0.5f, 0.5f, 1},
        {"same value", 0, 1, false, 0.5f, 0.5f, 0.5f, 0},
        {"below", 0, 1, false, 0.5f, -3, 0, 1},
        {"below at min", 0, 1, false, 0, -3, 0, 0},
        {"above", 2, 10, false, 2, 11, 10, 1},
        {"whole rounds down", 0, 10, true, 0, 3.4f, 3, 1},
        {"whole rounds half away", 0, 10, true, 0, 2.5f, 3, 1},
        {"whole same after rounding", 0, 10, true, 3, 3.2f, 3, 0},
        {"whole clamps", 0, 10, true, 0, 10.6f, 10, 1},
        {"inverted range pins to min", 5, 1, false, 0, 3, 5, 0},
    };
    for (const Case& c : cases) {
        Screen s;
        Slider* slider = s.widget->AddComponent<Slider>();
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        // Comes after the range is set, because the start value is clamped too, and before the
        // listener is added, so that only the SetValue under test is recorded.
        slider->SetValueWithoutNotify(c.start);
        std::vector<float> seen;
        slider->onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
        slider->SetValue(c.set);
        EXPECT_EQ(slider->Value(), c.expected) << c.what;
        ASSERT_EQ(static_cast<int>(seen.size()), c.notifications) << c.what;
        if (!seen.empty()) {
            EXPECT_EQ(seen[0], c.expected) << c.what;
        }
    }
}

TEST(Slider, SetValueWithoutNotifyClampsSilently) {
    Screen s;
    Slider* slider = s.widget->AddComponent<Slider>();
    int calls = 0;
    slider->onValueChanged.AddListener([&calls](float) { ++calls; });
    slider->SetValueWithoutNotify(7.0f);
    EXPECT_EQ(slider->Value(), 1.0f);
    EXPECT_EQ(calls, 0);
    // The silent call already stored 1, the default maximum, so setting 1 again is no change and
    // still notifies nobody.
    slider->SetValue(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST(Slider, NaNIsIgnoredWithAWarning) {
    Screen s;
    Slider* slider = s.widget->AddComponent<Slider>();
    slider->SetValue(0.3f);
    int calls = 0;
    slider->onValueChanged.AddListener([&calls](float) { ++calls; });
    LogCapture log;
    // Unlike the image's fill amount, which turns NaN into 0, the slider keeps its old value of
    // 0.3.
    slider->SetValue(kNaN);
    EXPECT_EQ(slider->Value(), 0.3f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("ui", LogLevel::Warning));
}

TEST(Slider, NormalizedValueIsTheFractionOfTheRange) {
    Screen s;
    Slider* slider = s.widget->AddComponent<Slider>();
    slider->minValue = 10;
    slider->maxValue = 20;
    slider->SetValue(12.5f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25f);
    // Minimum and maximum are now equal, so the range is zero wide. The fraction is then defined
    // as 0 instead of dividing by zero.
    slider->maxValue = 10;
    EXPECT_EQ(slider->NormalizedValue(), 0.0f);
}

TEST(Button, ClickCallsListenersInBindingOrder) {
    Screen s;
    Button* button = s.widget->AddComponent<Button>();
    std::string order;
    button->onClick.AddListener([&order] { order += "a"; });
    auto b = button->onClick.AddListener([&order] { order += "b"; });
    button->onClick.AddListener([&order] { order += "c"; });
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(order, "abc");
    // The handle returned by AddListener removes just that one listener; the other two keep their
    // order, so the second click appends "ac".
    button->onClick.RemoveListener(b);
    button->Click();
    EXPECT_EQ(order, "abcac");
    button->onClick.RemoveAllListeners();
    // The result says whether the click was accepted, not whether anybody listened.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(order, "abcac");
}

TEST(Button, ListenerAddedDuringAClickRunsFromTheNextClick) {
    Screen s;
    Button* button = s.widget->AddComponent<Button>();
    int late = 0;
    // The list grows while it is being called. The first click adds one counter that does not run
    // yet; the second runs that one and adds another that waits in turn, so late is 1 and not 2.
    button->onClick.AddListener([&] { button->onClick.AddListener([&late] { ++late; }); });
    button->Click();
    EXPECT_EQ(late, 0);
    button->Click();
    EXPECT_EQ(late, 1);
}

TEST(Button, ClickDoesNothingUnlessInteractableActiveAndEnabled) {
    struct Case {
        const char* what;
        bool interactable, enabled, objectActive, canvasObjectActive;
        bool clicks;
    } cases[] = {
        {"all on", true, true, true, true, true},
        {"not interactable", false, true, true, true, false},
        {"disabled", true, false, true, true, false},
        {"object hidden", true, true, false, true, false},
        {"parent hidden", true, true, true, false, false},
    };
    // Each row after the first switches off a single condition, so a failure points to it. The
    // last one hides only the parent, which must block the button as well.
    for (const Case& c : cases) {
        Screen s;
        Button* button = s.widget->AddComponent<Button>();
        int clicks = 0;
        button->onClick.AddListener([&clicks] { ++clicks; });
        button->interactable = c.interactable;
        button->SetEnabled(c.enabled);
        s.widget->SetActive(c.objectActive);
        s.canvasObject->SetActive(c.canvasObjectActive);
        EXPECT_EQ(button->Click(), c.clicks) << c.what;
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
    }
}

TEST(Button, TapNeedsAShownCanvasWithItsRaycasterOn) {
    struct Case {
        const char* what;
        bool canvasEnabled, raycaster, underCanvas;
        bool clicks;
    } cases[] = {
        {"shown with raycaster", true, true, true, true},
        {"canvas disabled", false, true, true, false},
        {"raycaster off", true, false, true, false},
        {"no canvas", true, true, false, false},
    };
    for (const Case& c : cases) {
        Screen s;
        s.canvas->SetEnabled(c.canvasEnabled);
        s.canvas->raycasterEnabled = c.raycaster;
        // An object created without a parent has no canvas above it, so a tap has nothing to go
        // through.
        engine::SceneObject* host = c.underCanvas ? s.widget : s.world.CreateObject("Loose");
        Button* button = host->AddComponent<Button>();
        int clicks = 0;
        button->onClick.AddListener([&clicks] { ++clicks; });
        EXPECT_EQ(button->Tap(), c.clicks) << c.what;
        // Checked before the Click below, which calls the same listener and would raise the count.
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
        EXPECT_TRUE(button->Click()) << c.what << ": code clicks regardless of the canvas";
    }
}

TEST(Canvas, IsShownFollowsTheEnabledFlagAndTheObject) {
    Screen s;
    EXPECT_TRUE(s.canvas->IsShown());
    s.canvas->SetEnabled(false);
    EXPECT_FALSE(s.canvas->IsShown());
    // Enabled again first, so that the hidden object alone explains the next result.
    s.canvas->SetEnabled(true);
    s.canvasObject->SetActive(false);
    EXPECT_FALSE(s.canvas->IsShown());
    EXPECT_EQ(engine::EnclosingCanvas(s.widget), s.canvas);
}

TEST(Dropdown, SetValueClampsToTheOptionsAndNotifiesOnlyOnARealChange) {
    Screen s;
    Dropdown* dropdown = s.widget->AddComponent<Dropdown>();
    dropdown->options = {"Male", "Female", "Other"};
    std::vector<int> seen;
    dropdown->onValueChanged.AddListener([&seen](int v) { seen.push_back(v); });
    // Index 0 is already selected, so this is silent. Then 2 notifies, 9 clamps to the same 2 and
    // is silent, -4 clamps to 0 and notifies, and the last call stores 1 without telling anyone.
    // That leaves 2 and 0 in the record.
    dropdown->SetValue(0);
    dropdown->SetValue(2);
    dropdown->SetValue(9);
    dropdown->SetValue(-4);
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    EXPECT_EQ(dropdown->Value(), 1);
    ASSERT_NE(dropdown->SelectedOption(), nullptr);
    EXPECT_EQ(*dropdown->SelectedOption(), "Female");
}

TEST(Dropdown, WithoutOptionsTheValueIsZeroAndNothingIsSelected) {
    Screen s;
    Dropdown* dropdown = s.widget->AddComponent<Dropdown>();
    dropdown->SetValue(3);
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(dropdown->SelectedOption(), nullptr);
}

TEST(Dropdown, ChooseIsAUserPickTakenOnlyWhenInteractable) {
    Screen s;
    Dropdown* dropdown = s.widget->AddComponent<Dropdown>();
    dropdown->options = {"a", "b"};
    int calls = 0;
    dropdown->onValueChanged.AddListener([&calls](int) { ++calls; });
    dropdown->interactable = false;
    // A refused choice changes neither the value nor the call count, which is still 1 after the
    // accepted one.
    EXPECT_FALSE(dropdown->Choose(1));
    EXPECT_EQ(dropdown->Value(), 0);
    dropdown->interactable = true;
    EXPECT_TRUE(dropdown->Choose(1));
    EXPECT_EQ(dropdown->Value(), 1);
    EXPECT_EQ(calls, 1);
}

// The listeners capture this, so a record must stay in place for as long as the pointer it is
// attached to can still fire.
struct PointerRecord {
    std::vector<std::string> lines;
    void Attach(PointerEvents* p) {
        p->onPointerDown.AddListener([this] { lines.push_back("down"); });
        p->onPointerUp.AddListener([this] { lines.push_back("up"); });
        p->onDrag.AddListener([this](Vec2 d) {
            lines.push_back("drag " + std::to_string(static_cast<int>(d.x)) + "," + std::to_string(static_cast<int>(d.y)));
        });
    }
};

TEST(PointerEvents, AHoldReportsDownDragsAndUpInOrder) {
    Screen s;
    PointerEvents* pointer = s.widget->AddComponent<PointerEvents>();
    PointerRecord record;
    record.Attach(pointer);
    // Without a press before them, a drag and a release are ignored and leave no lines. The
    // repeated press and release further down are dropped in the same way.
    pointer->Drag({1, 1});
    pointer->PointerUp();
    EXPECT_FALSE(pointer->IsHeld());
    pointer->PointerDown();
    EXPECT_TRUE(pointer->IsHeld());
    pointer->PointerDown();
    pointer->Drag({3, -2});
    pointer->Drag({0, 5});
    pointer->PointerUp();
    pointer->PointerUp();
    EXPECT_FALSE(pointer->IsHeld());
    EXPECT_EQ(record.lines, (std::vector<std::string>{"down", "drag 3,-2", "drag 0,5", "up"}));
}

TEST(PointerEvents, DisablingDropsTheHoldSilentlyAndADisabledHelperIgnoresPresses) {
    Screen s;
    PointerEvents* pointer = s.widget->AddComponent<PointerEvents>();
    PointerRecord record;
    record.Attach(pointer);
    pointer->PointerDown();
    // Hiding the object ends the hold without an "up" line, so code that waits for a release to
    // stop something gets no call here.
    s.widget->SetActive(false);
    EXPECT_FALSE(pointer->IsHeld());
    pointer->PointerDown();
    pointer->Drag({1, 0});
    pointer->PointerUp();
    EXPECT_FALSE(pointer->IsHeld());
    EXPECT_EQ(record.lines, (std::vector<std::string>{"down"}));
}

}  // namespace
