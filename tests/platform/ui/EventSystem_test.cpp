/*
 * Reports pointer input to the event system, runs a frame so that it is routed, and compares the
 * notifications with an expected list of lines. Reporting just queues; hit testing and delivery
 * happen during the frame. The panels log what they hear in order, and Take hands over the lines
 * gathered since it was last called. Order therefore matters in nearly all of the expectations,
 * across objects as well as within one.
 */
#include "platform/ui/EventSystem.hpp"

#include "UiFixture.hpp"
#include "platform/loop/Time.hpp"

#include <cmath>
#include <tuple>
#include <vector>

using namespace Engine;

TEST_F(UiTest, PressDragAndReleaseReachThePanelWithDragDeltas)
{
    GameObject& panel = Panel("panel", {0, 0, 1080, 1920});
    events().PointerDown(0, {100, 100});
    events().PointerMove(0, {110, 100});
    events().PointerMove(0, {115, 103});
    // Moves are not merged: both stay in the queue and later give a drag of their own, 10 0 and
    // then 5 3.
    EXPECT_EQ(events().QueuedCount(), 3);
    EXPECT_TRUE(Take().empty()) << "routed in the input phase, not when reported";
    Frames(1);
    EXPECT_EQ(Take(),
              (Lines{"panel enter", "panel down", "panel begin", "panel drag 10 0", "panel drag 5 3"}));
    const PointerEventData& data = panel.GetComponent<PointerLog>()->last;
    EXPECT_EQ(data.position, Vector2(115, 103));
    EXPECT_EQ(data.pressPosition, Vector2(100, 100));
    EXPECT_EQ(data.pointerId, 0);
    // No release has come yet, so the data still describes a drag in progress that belongs to the
    // panel.
    EXPECT_TRUE(data.dragging);
    EXPECT_EQ(data.pointerDrag.Get(), &panel);

    // A release away from the last position delivers that last movement as a drag first.
    events().PointerUp(0, {120, 103});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"panel drag 5 0", "panel up", "panel click", "panel end", "panel exit"}));
    // The pointer's last position is still inside the panel, but a release ends its hover as well.
    EXPECT_FALSE(events().IsPointerOverGameObject(0));
}

TEST_F(UiTest, ThePressWithoutMovementIsNoDrag)
{
    Panel("panel", {0, 0, 1080, 1920});
    events().PointerDown(3, {50, 60});
    // A move to the same position has no delta, so neither a begin nor a drag may appear, and the
    // release still clicks.
    events().PointerMove(3, {50, 60});
    events().PointerUp(3, {50, 60});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"panel enter", "panel down", "panel up", "panel click", "panel exit"}));
}

TEST_F(UiTest, TheTopmostRaycastTargetTakesThePointer)
{
    GameObject& below = Panel("below", {0, 0, 500, 500});
    GameObject& above = Panel("above", {100, 100, 200, 200});
    struct Case {
        Vector2 at;
        GameObject* expected;
    };
    // The upper panel spans 100 to 300 on both axes. The point at 300, 300 is its far corner and
    // still hits, so the edge belongs to the panel; 600, 50 lies outside both.
    for (const Case& c : {Case{{150, 150}, &above}, Case{{50, 50}, &below}, Case{{400, 400}, &below},
                          Case{{300, 300}, &above}, Case{{600, 50}, nullptr}}) {
        EXPECT_EQ(events().Raycast(c.at), c.expected) << c.at.x << ", " << c.at.y;
    }
    EXPECT_EQ(events().RaycastAll({150, 150}), (std::vector<GameObject*>{&above, &below}));

    // What does not catch the pointer lets it through to what lies beneath.
    above.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(events().Raycast({150, 150}), &below);
    above.GetComponent<Image>()->raycastTarget = true;
    // Each switch is put back before the next is tried, so that one cause at a time lets the
    // pointer through.
    above.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(events().Raycast({150, 150}), &below);
    above.GetComponent<Image>()->SetEnabled(true);
    above.SetActive(false);
    EXPECT_EQ(events().Raycast({150, 150}), &below);
    above.SetActive(true);
    // Disabling the canvas takes out all its panels at once, so even the lower one is no longer
    // hit.
    canvas->SetEnabled(false);
    EXPECT_EQ(events().Raycast({150, 150}), nullptr);
}

TEST_F(UiTest, AHigherSortingOrderLiesOnTopOfLaterCanvases)
{
    Panel("first", {0, 0, 1080, 1920});
    GameObject& overlay = GameObject::Create("Overlay");
    overlay.AddComponent<RectTransform>();
    Canvas& second = overlay.AddComponent<Canvas>();
    GameObject& top = Panel("top", {0, 0, 1080, 1920}, &overlay);
    EXPECT_EQ(events().Raycast({10, 10}), &top);
    // Before this the later canvas was on top. A higher order outweighs that, and raising the
    // second canvas to 6 turns it round again.
    canvas->sortingOrder = 5;
    EXPECT_EQ(events().Raycast({10, 10})->Name(), "first");
    second.sortingOrder = 6;
    EXPECT_EQ(events().Raycast({10, 10}), &top);
}

TEST_F(UiTest, NotificationsGoToTheFirstHandlerUpTheHierarchy)
{
    GameObject& frame = Panel("frame", {0, 0, 600, 600});
    // The label is hit first but handles nothing, so its notifications climb to the frame.
    Panel("label", {100, 100, 100, 100}, &frame, false);
    events().PointerDown(0, {150, 150});
    events().PointerUp(0, {150, 150});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"frame enter", "frame down", "frame up", "frame click", "frame exit"}));

    // A target without handlers anywhere above it blocks the pointer: the panel beneath hears nothing.
    GameObject& under = Panel("under", {0, 0, 1080, 1920});
    // Later siblings lie on top, so index 0 moves this full-screen panel behind the frame.
    under.transform().SetSiblingIndex(0);
    GameObject& blocker = Panel("blocker", {700, 700, 100, 100}, nullptr, false);
    EXPECT_EQ(events().Raycast({750, 750}), &blocker);
    events().PointerDown(0, {750, 750});
    events().PointerUp(0, {750, 750});
    Frames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(UiTest, DraggingOffTheTargetExitsItWhileItKeepsTheDrag)
{
    Panel("left", {0, 0, 500, 1920});
    Panel("right", {600, 0, 480, 1920});
    events().PointerDown(0, {400, 100});
    // At 550 the pointer is in the gap between the panels, which end at 500 and start at 600: the
    // left one is exited and nothing is entered.
    events().PointerMove(0, {550, 100});
    events().PointerMove(0, {700, 100});
    events().PointerUp(0, {700, 100});
    Frames(1);
    // Within one move the exit or enter comes before the drag. The left panel keeps the drag, the
    // up and the end because it took the press, while the final exit goes to the right panel,
    // which is under the pointer.
    EXPECT_EQ(Take(), (Lines{"left enter", "left down", "left exit", "left begin", "left drag 150 0",
                             "right enter", "left drag 150 0", "left up", "left end", "right exit"}))
        << "no click: released over another object";
}

TEST_F(UiTest, PointersAreTrackedApart)
{
    Panel("left", {0, 0, 500, 1920});
    Panel("right", {600, 0, 480, 1920});
    events().PointerDown(0, {100, 100});
    events().PointerDown(1, {700, 100});
    // The second pointer starts dragging before the first. Each delta is taken from that pointer's
    // own last position, 20 10 and -10 0, so neither disturbs the other.
    events().PointerMove(1, {720, 110});
    events().PointerMove(0, {90, 100});
    events().PointerUp(0, {90, 100});
    events().PointerUp(1, {720, 110});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"left enter", "left down", "right enter", "right down", "right begin",
                             "right drag 20 10", "left begin", "left drag -10 0", "left up", "left click",
                             "left end", "left exit", "right up", "right click", "right end", "right exit"}));
}

TEST_F(UiTest, ADragThresholdHoldsBackDragsButLosesNoMovement)
{
    Panel("panel", {0, 0, 1080, 1920});
    // Movement to 104 and 108 stays within 10 of the press and is held back. At 112 the drag
    // begins with the whole 12 as its first delta, and after that moves count singly, as the 1
    // shows.
    events().SetDragThreshold(10);
    events().PointerDown(0, {100, 100});
    events().PointerMove(0, {104, 100});
    events().PointerMove(0, {108, 100});
    events().PointerMove(0, {112, 100});
    events().PointerMove(0, {113, 100});
    Frames(1);
    EXPECT_EQ(Take(),
              (Lines{"panel enter", "panel down", "panel begin", "panel drag 12 0", "panel drag 1 0"}));
}

TEST_F(UiTest, HoverWithoutPressEntersAndExits)
{
    Panel("panel", {0, 0, 500, 500});
    events().PointerMove(9, {100, 100});
    // Past the right edge at 500, so the hover ends without any press having happened.
    events().PointerMove(9, {600, 100});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"panel enter", "panel exit"}));
    EXPECT_FALSE(events().IsPointerOverGameObject(9));
}

TEST_F(UiTest, BadInputAndFailingHandlersAreContained)
{
    GameObject& panel = Panel("panel", {0, 0, 1080, 1920});
    panel.GetComponent<PointerLog>()->throwOnDown = true;
    // Refused when reported, so nothing is queued and the warning is there before a frame has run.
    events().PointerDown(0, {std::nanf(""), 5});
    EXPECT_EQ(events().QueuedCount(), 0);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"EventSystem: ignored pointer 0 at a position that is not finite"});
    // A release for a pointer that never went down routes nothing.
    events().PointerUp(4, {5, 5});
    events().PointerDown(0, {5, 5});
    events().PointerUp(0, {5, 5});
    Frames(1);
    // The handler that throws has taken the press all the same, so the up and the click follow as
    // usual.
    EXPECT_EQ(Take(), (Lines{"panel enter", "panel down", "panel up", "panel click", "panel exit"}));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"OnPointerDown of PointerLog on 'panel' failed: no press today"});
}

TEST_F(UiTest, ASecondPressOfOnePointerReleasesTheFirst)
{
    Panel("panel", {0, 0, 1080, 1920});
    events().PointerDown(0, {5, 5});
    // No release lies between the two presses. The first is closed with an up, click and exit, and
    // the 45 units between them do not become a drag.
    events().PointerDown(0, {50, 5});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"panel enter", "panel down", "panel up", "panel click", "panel exit",
                             "panel enter", "panel down"}));
}

TEST_F(UiTest, AnObserverSeesEachInputAsItIsRoutedInTheFrameThatRoutesIt)
{
    Panel("panel", {0, 0, 1080, 1920});
    std::vector<std::tuple<int, EventSystem::Kind, int, Vector2>> seen;
    events().SetInputObserver([&](const EventSystem::Input& input) {
        // The frame number is taken as the input is routed, which lets the test tell routing from
        // reporting.
        seen.emplace_back(Time::FrameCount(), input.kind, input.pointerId, input.position);
    });
    events().PointerDown(2, {100, 100});
    events().PointerMove(2, {110, 100});
    // Dropped before it is queued, so the observer must not see it.
    events().PointerMove(2, {std::nanf(""), 100});
    EXPECT_TRUE(seen.empty()) << "queued, not routed yet";
    Frames(1);
    // Still the number of the frame just run, the one that routed the first two inputs.
    const int frame = Time::FrameCount();
    events().PointerUp(2, {110, 100});
    Frames(1);
    events().SetInputObserver(nullptr);
    // Reported after the observer was removed, so it must be missing from the list.
    events().PointerDown(3, {1, 1});
    Frames(1);

    using Kind = EventSystem::Kind;
    EXPECT_EQ(seen, (std::vector<std::tuple<int, Kind, int, Vector2>>{{frame, Kind::Down, 2, {100, 100}},
                                                                      {frame, Kind::Move, 2, {110, 100}},
                                                                      {frame + 1, Kind::Up, 2, {110, 100}}}));
    Take();
}
