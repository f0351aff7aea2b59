/*
 * Checks how mouse and finger reports become pointer events in pixels counted from the bottom
 * left. Reports go into the input object, which queues events on the runtime's event system; a
 * frame then routes them to a full-screen panel that records what it gets. Tests read either that
 * record or the length of the queue before a frame. The input object remembers which pointers are
 * down and where, and this decides ids, ignored reports and the final release.
 */
#include "host/gl/PointerInput.hpp"

#include "platform/loop/Time.hpp"
#include "platform/ui/EventSystem.hpp"
#include "support/RuntimeFixture.hpp"
#include "tests/host/desktop/PointerRecorder.hpp"

using namespace Engine;

namespace {

class PointerInputTest : public RuntimeTest {
protected:
    PointerInputTest() : recorder(PointerRecorder::OverTheScreen())
    {
        // A high-density window: 540 x 960 window units over 1080 x 1920 pixels.
        input.SetSizes(540, 960, 1080, 1920);
    }
    EventSystem& events() { return runtime.GetService<EventSystem>(); }
    /// What reached the panel in the next frame.
    std::vector<PointerRecorder::Press> Route()
    {
        // Queued events reach the panel when a frame runs, not when they are reported.
        Frames(1);
        auto presses = std::move(recorder.presses);
        // A moved-from vector has no specified content, so it is cleared before the next round.
        recorder.presses.clear();
        return presses;
    }

    PointerRecorder& recorder;
    PointerInput input;
};

TEST_F(PointerInputTest, MouseComesOutInPixelsFromTheBottomLeft)
{
    struct Case {
        float x, y;
        Vector2 expected;
    };
    // Half a unit is added to reach the middle of the mouse's position, then the density of 2 is
    // applied: (10, 20) gives x = 10.5 * 2 = 21 and y = 1920 - 20.5 * 2 = 1879.
    const Case cases[] = {
        {0, 0, {1, 1919}},
        {10, 20, {21, 1879}},
        {539, 959, {1079, 1}},
    };
    for (const Case& c : cases) {
        input.MouseButton(true, c.x, c.y, events());
        // Releasing at once leaves the button up, so the press of the next case counts as new.
        input.MouseButton(false, c.x, c.y, events());
        const auto presses = Route();
        ASSERT_EQ(presses.size(), 2u);
        EXPECT_TRUE(presses[0].down);
        EXPECT_EQ(presses[0].pointerId, PointerInput::MousePointerId);
        EXPECT_NEAR(presses[0].position.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(presses[0].position.y, c.expected.y, 1e-3f);
        EXPECT_FALSE(presses[1].down);
    }
}

TEST_F(PointerInputTest, FingersComeOutInPixelsWithTheLowestFreeIds)
{
    // Finger positions are fractions of the window from the top left: 0.25 * 1080 = 270 and (1 -
    // 0.75) * 1920 = 480. No half unit is added, unlike for the mouse.
    input.FingerDown(9001, 0.25f, 0.75f, events());
    input.FingerDown(42, 0.5f, 0.5f, events());
    auto presses = Route();
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].pointerId, 0);
    EXPECT_FLOAT_EQ(presses[0].position.x, 270);
    EXPECT_FLOAT_EQ(presses[0].position.y, 480);
    EXPECT_EQ(presses[1].pointerId, 1);

    input.FingerUp(9001, 0.25f, 0.75f, events());
    // Finger 42 still holds id 1, so the id 0 that 9001 has just given up goes to the new finger.
    input.FingerDown(7, 1, 0, events());
    presses = Route();
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_FALSE(presses[0].down);
    EXPECT_EQ(presses[0].pointerId, 0);
    EXPECT_TRUE(presses[1].down);
    EXPECT_EQ(presses[1].pointerId, 0);
    EXPECT_FLOAT_EQ(presses[1].position.x, 1080);
    EXPECT_FLOAT_EQ(presses[1].position.y, 1920);
    EXPECT_EQ(input.PressedCount(), 2);
}

TEST_F(PointerInputTest, PositionsCountFromTheLetterboxedViewsCorner)
{
    // A landscape window: the 9:16 view stands in the middle, bars either side.
    input.SetSizes(1280, 720, 1280, 720);
    // The view is 405 pixels wide and begins at column 437, which is taken off each x below.
    input.SetView(Letterbox(1280, 720));
    input.MouseButton(true, 639.5f, 359.5f, events());
    input.MouseButton(false, 0, 0, events());
    // 0.25 * 1280 = 320 lies left of column 437.
    input.FingerDown(3, 0.25f, 0.5f, events());
    const auto presses = Route();
    // The finger over the left bar lies outside the view, where nothing catches it; the mouse released
    // over the bar still tells the panel that took its press.
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_FLOAT_EQ(presses[0].position.x, 640 - 437);
    EXPECT_FLOAT_EQ(presses[0].position.y, 360);
    EXPECT_FALSE(presses[1].down);
    // The release at the window's corner keeps its true place, left of the view, instead of being
    // moved to its edge.
    EXPECT_FLOAT_EQ(presses[1].position.x, 0.5f - 437);
}

TEST_F(PointerInputTest, ReportsThatChangeNothingSendNothing)
{
    struct Case {
        const char* name;
        void (*report)(PointerInput&, EventSystem&);
    };
    const Case cases[] = {
        {"release without a press", [](PointerInput& p, EventSystem& e) { p.MouseButton(false, 5, 5, e); }},
        {"unknown finger moves", [](PointerInput& p, EventSystem& e) { p.FingerMove(3, 0.5f, 0.5f, e); }},
        {"unknown finger lifts", [](PointerInput& p, EventSystem& e) { p.FingerUp(3, 0.5f, 0.5f, e); }},
        {"nothing to release", [](PointerInput& p, EventSystem& e) { p.ReleaseAll(e); }},
    };
    for (const Case& c : cases) {
        c.report(input, events());
        EXPECT_EQ(events().QueuedCount(), 0) << c.name;
    }
    input.MouseButton(true, 5, 5, events());
    input.MouseButton(true, 5, 5, events());
    // The second press of a button already held adds nothing to the queue.
    EXPECT_EQ(events().QueuedCount(), 1);
}

TEST_F(PointerInputTest, ReleaseAllLiftsEveryPointerWhereItLastWas)
{
    input.MouseButton(true, 10, 20, events());
    input.FingerDown(5, 0.1f, 0.1f, events());
    input.FingerMove(5, 0.5f, 0.25f, events());
    // Takes the two presses out of the record, so that what follows holds the releases alone.
    Route();
    input.ReleaseAll(events());
    const auto presses = Route();
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].pointerId, PointerInput::MousePointerId);
    EXPECT_FLOAT_EQ(presses[0].position.y, 1879);
    EXPECT_EQ(presses[1].pointerId, 0);
    // The place the finger moved to, 0.5 * 1080 and (1 - 0.25) * 1920, not the one where it first
    // touched.
    EXPECT_FLOAT_EQ(presses[1].position.x, 540);
    EXPECT_FLOAT_EQ(presses[1].position.y, 1440);
    EXPECT_EQ(input.PressedCount(), 0);
}

} // namespace
