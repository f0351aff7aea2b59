/*
 * Drives the runtime frame by frame and checks which callbacks run, in which order and how often.
 * The behaviours here write entries such as "r.Update" through Note into a journal, which
 * RuntimeOrderTest points at its own entries for as long as it lives. Order tests set up objects,
 * run frames and compare entries with a full or filtered list, often clearing it first so that
 * only the last frame counts. Tests built on RuntimeTest directly leave the journal null and use
 * Counter and Time to check time scaling and the cap on long frames.
 */
#include "platform/loop/Runtime.hpp"
#include "support/RuntimeFixture.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

// Borrowed pointer to the running fixture's entries; null whenever no RuntimeOrderTest exists.
std::vector<std::string>* journal = nullptr;

// Drops the entry when the journal is null, so the behaviours can also run without an order
// fixture.
void Note(std::string entry)
{
    if (journal) {
        journal->push_back(std::move(entry));
    }
}

// Reads id at the moment of each callback, so entries made before a test assigns an id carry the
// default "r".
class Recorder : public Behaviour {
public:
    std::string id = "r";
    bool throwInUpdate = false;

protected:
    void Awake() override { Note(id + ".Awake"); }
    void OnEnable() override { Note(id + ".OnEnable"); }
    void Start() override { Note(id + ".Start"); }
    void FixedUpdate() override { Note(id + ".FixedUpdate"); }
    void Update() override
    {
        // Noted before the throw, so a failing Update still leaves its entry.
        Note(id + ".Update");
        if (throwInUpdate) {
            throw std::runtime_error("boom");
        }
    }
    void LateUpdate() override { Note(id + ".LateUpdate"); }
    void OnGUI() override { Note(id + ".OnGUI"); }
    void OnDisable() override { Note(id + ".OnDisable"); }
    void OnDestroy() override { Note(id + ".OnDestroy"); }
};

// Runs `during` inside its Update, once.
class Meddler : public Behaviour {
public:
    std::function<void()> during;

protected:
    void Update() override
    {
        Note("m.Update");
        if (during) {
            // The exchange empties during before the call, so the function runs once even if it
            // throws, and the old target stays alive in the temporary until the call returns.
            std::exchange(during, nullptr)();
        }
    }
};

// Counts steps instead of logging them, for tests that care about how many ran and not about their
// order.
class Counter : public Behaviour {
public:
    int fixed = 0;
    int updates = 0;

protected:
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
};

class RuntimeOrderTest : public RuntimeTest {
protected:
    // The body runs after entries is constructed, so the pointer is valid from the start.
    RuntimeOrderTest() { journal = &entries; }
    // Must clear the pointer here: entries and then the base fixture are destroyed after this
    // body, and a callback during that teardown would otherwise write to a dead vector.
    ~RuntimeOrderTest() override { journal = nullptr; }
    std::vector<std::string> entries;
};

class FixedWaiter : public Behaviour {
public:
    Routine Wait()
    {
        while (true) {
            // The wait comes before the note, so an entry means that a fixed-step wait was served,
            // not merely that the routine was started.
            co_await WaitForFixedStep{};
            Note("routine.Fixed");
        }
    }
    Routine Sleep()
    {
        while (true) {
            // A wait of zero seconds still suspends; the frame test expects it to resume between
            // the behaviours' Update and the Update hook.
            co_await WaitForSeconds{0};
            Note("routine.Seconds");
        }
    }
};

} // namespace

TEST_F(RuntimeOrderTest, OneFrameRunsEveryPhaseInOrder)
{
    auto& object = GameObject::Create("object");
    object.AddComponent<Recorder>();
    auto& waiter = object.AddComponent<FixedWaiter>();
    waiter.StartRoutine("Wait", waiter.Wait());
    waiter.StartRoutine("Sleep", waiter.Sleep());
    runtime.AddHook(LoopPhase::FixedStep, [] { Note("hook.FixedStep"); });
    runtime.AddHook(LoopPhase::Physics, [] { Note("hook.Physics"); });
    runtime.AddHook(LoopPhase::Input, [] { Note("hook.Input"); });
    runtime.AddHook(LoopPhase::Update, [] { Note("hook.Update"); });
    runtime.AddHook(LoopPhase::LateUpdate, [] { Note("hook.LateUpdate"); });
    runtime.AddHook(LoopPhase::Render, [] { Note("hook.Render"); });
    runtime.AddHook(LoopPhase::EndOfFrame, [] { Note("hook.EndOfFrame"); });
    // Destroyed before its first frame, the object still gets every step of that frame; OnDisable
    // and OnDestroy come at the end, just ahead of the EndOfFrame hook.
    Destroy(object);
    // 0.02 s is one fixed step, so each fixed entry appears exactly once.
    runtime.Frame(0.02f);
    // In FixedStep, Update and LateUpdate the hook follows the behaviours' own callbacks, while
    // OnGUI comes after the Render hook.
    EXPECT_EQ(entries, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate",
                                                 "hook.FixedStep", "hook.Physics", "routine.Fixed",
                                                 "hook.Input", "r.Update", "routine.Seconds", "hook.Update",
                                                 "r.LateUpdate", "hook.LateUpdate", "hook.Render", "r.OnGUI",
                                                 "r.OnDisable", "r.OnDestroy", "hook.EndOfFrame"}));
}

TEST_F(RuntimeOrderTest, AwakeWaitsForAnInactiveObjectToBeActivated)
{
    auto& object = GameObject::Create("object");
    // Must be switched off before AddComponent, which would otherwise run Awake and OnEnable on
    // the spot.
    object.SetActive(false);
    object.AddComponent<Recorder>();
    Frames(2);
    EXPECT_TRUE(entries.empty());
    object.SetActive(true);
    Frames(1);
    EXPECT_EQ(entries[0], "r.Awake");
    EXPECT_EQ(entries[1], "r.OnEnable");
    EXPECT_EQ(entries[2], "r.Start");
    object.SetActive(false);
    // No frame runs in between, so OnDisable has to be called inside SetActive itself.
    EXPECT_EQ(entries.back(), "r.OnDisable");
}

TEST_F(RuntimeOrderTest, AFailingStepIsContainedWithOneErrorLine)
{
    auto& a = GameObject::Create("Runner");
    a.AddComponent<Recorder>().throwInUpdate = true;
    auto& b = GameObject::Create("Other");
    // The id is set before any frame, so every "r" step counted below belongs to Runner alone.
    b.AddComponent<Recorder>().id = "b";
    Frames(2);
    // Two frames give two lines: a behaviour that throws is reported each time and stays in the
    // loop.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Update of Recorder on 'Runner' failed: boom",
                                        "Update of Recorder on 'Runner' failed: boom"}));
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "b.Update"), 2);
    // A throw in Update costs Runner neither its own LateUpdate nor the Update of the next object.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "r.LateUpdate"), 2);
}

TEST_F(RuntimeTest, FixedStepsFollowScaledTime)
{
    auto& counter = GameObject::Create("counter").AddComponent<Counter>();
    Frames(60);
    // 60 frames of 1/60 s make 1 s, which holds 50 fixed steps of 0.02 s.
    EXPECT_EQ(counter.fixed, 50);
    EXPECT_EQ(counter.updates, 60);
    EXPECT_NEAR(Time::GameTime(), 1.0f, 1e-4f);

    Time::SetTimeScale(0.5f);
    Frames(60);
    // At half speed the next 60 frames add 0.5 s of game time, hence 25 more steps: 50 + 25 = 75.
    EXPECT_EQ(counter.fixed, 75);
    EXPECT_NEAR(Time::GameTime(), 1.5f, 1e-4f);
    EXPECT_NEAR(Time::UnscaledTime(), 2.0f, 1e-4f);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0f / 60.0f, 1e-6f);

    // At scale zero game time stands still, so no fixed step falls due.
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(counter.fixed, 75);
}

TEST_F(RuntimeTest, AStallIsCappedAtAThirdOfASecond)
{
    auto& counter = GameObject::Create("counter").AddComponent<Counter>();
    runtime.Frame(10.0f);
    EXPECT_NEAR(Time::GameTime(), 1.0f / 3.0f, 1e-5f);
    // A third of a second holds 16 whole steps of 0.02 s (16.67 rounded down); uncapped, 10 s
    // would need 500.
    EXPECT_EQ(counter.fixed, 16);
}

TEST_F(RuntimeTest, HeadlessScreenDefaultIsAPortraitPhone)
{
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
}

namespace {

// Sets the active state before adding the component, so an inactive recorder has not run Awake on
// return. The id comes last, so an active one logs Awake and OnEnable as "r".
Recorder& AddRecorder(const std::string& id, bool active = true)
{
    auto& object = GameObject::Create(id);
    object.SetActive(active);
    auto& recorder = object.AddComponent<Recorder>();
    recorder.id = id;
    return recorder;
}

std::vector<std::string> Only(const std::vector<std::string>& entries, const std::string& step)
{
    std::vector<std::string> found;
    for (const auto& entry : entries) {
        // The dot in the suffix keeps "Update" from also matching "a.LateUpdate" or
        // "a.FixedUpdate".
        if (entry.ends_with("." + step)) {
            found.push_back(entry);
        }
    }
    return found;
}

// The entries without the fixed steps, which frames of 1/60 s hold only now and then.
std::vector<std::string> FrameSteps(const std::vector<std::string>& entries)
{
    std::vector<std::string> found;
    for (const auto& entry : entries) {
        if (!entry.ends_with(".FixedUpdate")) {
            found.push_back(entry);
        }
    }
    return found;
}

} // namespace

TEST_F(RuntimeOrderTest, AStepRunsInCreationOrderAndAnObjectSwitchedOffAndOnKeepsItsPlace)
{
    AddRecorder("a");
    Recorder& b = AddRecorder("b");
    AddRecorder("c");
    Frames(1);
    b.SetEnabled(false);
    Frames(1);
    b.SetEnabled(true);
    // Takes b through the second way of switching off, its object, to show that neither way moves
    // it behind c.
    b.gameObject().SetActive(false);
    b.gameObject().SetActive(true);
    entries.clear();
    Frames(1);
    EXPECT_EQ(Only(entries, "Update"), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
    EXPECT_EQ(Only(entries, "OnGUI"), (std::vector<std::string>{"a.OnGUI", "b.OnGUI", "c.OnGUI"}));
}

TEST_F(RuntimeOrderTest, ABehaviourMadeDuringAWalkStartsInTheNextFrameBeforeItsFirstStep)
{
    auto& meddler = GameObject::Create("meddler").AddComponent<Meddler>();
    AddRecorder("a");
    Frames(1);
    meddler.during = [] { AddRecorder("n"); };
    entries.clear();
    Frames(1);
    // Awake and OnEnable run inside AddComponent, before the recorder is given its id.
    EXPECT_EQ(FrameSteps(entries), (std::vector<std::string>{"m.Update", "r.Awake", "r.OnEnable", "a.Update",
                                                             "a.LateUpdate", "a.OnGUI"}));
    entries.clear();
    Frames(1);
    // Start of n comes ahead of every Update, even those of older objects, but its Update takes
    // its place by creation, after a.
    EXPECT_EQ(FrameSteps(entries),
              (std::vector<std::string>{"n.Start", "m.Update", "a.Update", "n.Update", "a.LateUpdate",
                                        "n.LateUpdate", "a.OnGUI", "n.OnGUI"}));
}

TEST_F(RuntimeOrderTest, PendingStartsRunInCreationOrderWhateverOrderTheyWereSwitchedOnIn)
{
    Recorder& x = AddRecorder("x", false);
    Recorder& y = AddRecorder("y");
    // Switched off after Awake and OnEnable but before any frame, so its Start stays pending.
    y.SetEnabled(false);
    AddRecorder("z");
    Frames(1);
    EXPECT_EQ(Only(entries, "Start"), (std::vector<std::string>{"z.Start"}));
    entries.clear();
    // y is switched on before x, the reverse of creation, so the expected x, y order cannot come
    // from the order of these calls.
    y.SetEnabled(true);
    x.gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(Only(entries, "Start"), (std::vector<std::string>{"x.Start", "y.Start"}));
    entries.clear();
    Frames(1);
    EXPECT_TRUE(Only(entries, "Start").empty());
}

TEST_F(RuntimeOrderTest, ABehaviourSwitchedOffOrDestroyedDuringAWalkFollowsTheRulesOfToday)
{
    auto& meddler = GameObject::Create("meddler").AddComponent<Meddler>();
    Recorder& off = AddRecorder("off");
    Recorder& gone = AddRecorder("gone");
    AddRecorder("last");
    Frames(1);
    // Runs inside the meddler's Update, before the walk reaches off, gone and last, which were
    // created later.
    meddler.during = [&] {
        off.SetEnabled(false);
        Destroy(gone.gameObject());
    };
    entries.clear();
    Frames(1);
    // Switched off: no step from then on. Destroyed: it runs out the frame and leaves at its end.
    EXPECT_EQ(FrameSteps(entries),
              (std::vector<std::string>{"m.Update", "off.OnDisable", "gone.Update", "last.Update",
                                        "gone.LateUpdate", "last.LateUpdate", "gone.OnGUI", "last.OnGUI",
                                        "gone.OnDisable", "gone.OnDestroy"}));
    entries.clear();
    Frames(1);
    EXPECT_EQ(FrameSteps(entries),
              (std::vector<std::string>{"m.Update", "last.Update", "last.LateUpdate", "last.OnGUI"}));
}
