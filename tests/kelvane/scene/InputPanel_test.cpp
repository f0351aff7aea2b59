/*
 * Checks a UI panel that turns pointer input into events, with positions and drag deltas scaled to
 * a screen 1536 units wide. Each test builds a canvas with a full-screen panel, subscribes to its
 * events, sends pointer calls to the event system and runs a frame before looking at what was
 * heard. The listeners write to one shared record, which keeps the order of all events but only
 * the latest values.
 */
#include "kelvane/attributes/FieldMarker.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "support/RuntimeFixture.hpp"

#include <string>
#include <vector>

using namespace Engine;
using Kelvane::InputPanel;

namespace {

struct Heard {
    std::vector<std::string> order;
    Vector2 delta;
    Vector2 position;
    // A copy, since the listener gets the event data by reference and the test reads it after the
    // event is over.
    PointerEventData full;
};

} // namespace

class InputPanelTest : public RuntimeTest {
protected:
    /// A full-screen panel on a root canvas, as the game's scene has it.
    InputPanel& BuildPanel(int width, int height)
    {
        Screen::SetSize(width, height);
        auto& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        auto& panelObject = GameObject::Create("InputPanel");
        panelObject.transform().SetParent(&canvas.transform(), false);
        // Fills the canvas, so pointer positions across the whole screen land on the panel.
        panelObject.AddComponent<RectTransform>().StretchToParent();
        panelObject.AddComponent<Image>();
        return panelObject.AddComponent<InputPanel>();
    }

    // Subscribes to all nine events, each adding its own name to the order. Drag and down share
    // one position field, so a test reads the later of the two. The listeners keep a pointer to
    // the fixture.
    void Listen(InputPanel& panel)
    {
        panel.OnDragDelta.AddListener([this](Vector2 v) { heard.order.push_back("delta"), heard.delta = v; });
        panel.OnDragPosition.AddListener(
            [this](Vector2 v) { heard.order.push_back("dragPosition"), heard.position = v; });
        panel.OnDragFullInfo.AddListener(
            [this](PointerEventData& d) { heard.order.push_back("dragFull"), heard.full = d; });
        panel.OnPointDownPosition.AddListener(
            [this](Vector2 v) { heard.order.push_back("downPosition"), heard.position = v; });
        panel.OnPointerDownEvent.AddListener([this] { heard.order.push_back("down"); });
        panel.OnPointerDownFullInfo.AddListener(
            [this](PointerEventData&) { heard.order.push_back("downFull"); });
        panel.OnPointerUpPosition.AddListener([this](Vector2) { heard.order.push_back("upPosition"); });
        panel.OnPointerUpEvent.AddListener([this] { heard.order.push_back("up"); });
        panel.OnPointerUpFullInfo.AddListener([this](PointerEventData&) { heard.order.push_back("upFull"); });
    }

    EventSystem& events() { return runtime.GetService<EventSystem>(); }

    Heard heard;
};

TEST_F(InputPanelTest, ADragIsScaledToAScreen1536UnitsWide)
{
    struct Case {
        int width, height;
        float pixels;
        float scaled;
    };
    // The factor is 1536 / width: 10 pixels on 1080 become about 14.22, on 1536 they stay 10, and
    // 36 pixels on 720 become 36 * 2.1333 = 76.8.
    for (const Case c :
         {Case{1080, 1920, 10, 1536.0f / 1080 * 10}, Case{1536, 2048, 10, 10}, Case{720, 1280, 36, 76.8f}}) {
        InputPanel& panel = BuildPanel(c.width, c.height);
        // Drops what the previous screen size left behind, so old values can't satisfy the checks.
        heard = {};
        Listen(panel);
        const Vector2 start{static_cast<float>(c.width) / 2, static_cast<float>(c.height) / 2};
        events().PointerDown(1, start);
        events().PointerMove(1, {start.x + c.pixels, start.y});
        Frames(1);
        EXPECT_NEAR(heard.delta.x, c.scaled, 1e-3f) << c.width;
        EXPECT_NEAR(heard.delta.y, 0, 1e-6f);
        EXPECT_NEAR(heard.full.delta.x, c.pixels, 1e-4f) << "the full info stays in pixels";
        // Ends the press before the panel goes, so that pointer 1 starts the next round released.
        events().PointerUp(1, start);
        Frames(1);
        // Destroys the canvas with the panel below it. Otherwise a second full-screen panel would
        // share the scene in the next round.
        DestroyImmediate(&panel.gameObject().transform().Parent()->gameObject());
    }
}

TEST_F(InputPanelTest, BothAxesUseTheWidthBasedFactor)
{
    InputPanel& panel = BuildPanel(720, 1280);
    Listen(panel);
    // Just inside the far corner of the screen. Scaled by 1536 / 720, x comes to about 1535.8 and
    // y to about 2730.5: the height has no factor of its own.
    events().PointerDown(1, {719.9f, 1279.9f});
    Frames(1);
    EXPECT_NEAR(heard.position.x, 1536.0f / 720 * 719.9f, 1e-2f);
    EXPECT_NEAR(heard.position.y, 1536.0f / 720 * 1279.9f, 1e-2f);
}

TEST_F(InputPanelTest, EachNotificationRaisesPositionThenPlainThenFullInfo)
{
    InputPanel& panel = BuildPanel(1080, 1920);
    Listen(panel);
    // Press, drag and release are sent before a single frame, which must still raise all three
    // groups in this order.
    events().PointerDown(1, {500, 500});
    events().PointerMove(1, {520, 500});
    events().PointerUp(1, {520, 500});
    Frames(1);
    EXPECT_EQ(heard.order,
              (std::vector<std::string>{"downPosition", "down", "downFull", "delta", "dragPosition",
                                        "dragFull", "upPosition", "up", "upFull"}));
}

TEST_F(InputPanelTest, ADisabledPanelRaisesNothingUntilEnabled)
{
    InputPanel& panel = BuildPanel(1080, 1920);
    Listen(panel);
    panel.Disable();
    events().PointerDown(1, {500, 500});
    // Releases the pointer while the panel is still disabled, so the press after Enable is a new
    // one.
    events().PointerUp(1, {500, 500});
    Frames(1);
    EXPECT_TRUE(heard.order.empty());
    panel.Enable();
    events().PointerDown(1, {500, 500});
    Frames(1);
    // Only the first entry is checked: if the earlier press or release had been kept back, it
    // could show up here.
    EXPECT_EQ(heard.order.front(), "downPosition");
}

TEST(InputPanelMarkers, TheEventGroupsCarryTheirTitleHeadings)
{
    std::vector<std::string> headings;
    Kelvane::VisitFieldMarkers<InputPanel>([&](std::string_view field, const auto& marker) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(marker)>, Kelvane::CustomHeaderAttribute>) {
            headings.push_back(std::string(field) + ": " + marker.Name() +
                               (marker.IsTitle() ? " (title)" : ""));
        }
    });
    // Names the field that carries each heading and fixes the order in which the fields are
    // visited.
    EXPECT_EQ(headings, (std::vector<std::string>{"OnDragFullInfo: Full Info Events (title)",
                                                  "OnDragDelta: Delta Event (title)",
                                                  "OnDragPosition: Position Events (title)",
                                                  "OnPointerDownEvent: Pointer Events (title)"}));
}
