/*
 * Drives the debug overlay as a user would, adding rows of getters, clicking the corner button,
 * and reading back the text and rectangles the GUI pass drew. Assets come first, then the overlay
 * that reads its settings from them, then rows, then a click that opens it. The click helper runs
 * a frame of its own, so a getter has already been called once when it returns, and the counts
 * below start from there. The log is read beside the cells, because a failing row must show in
 * both. Locale and assets directory are process-wide, so helpers put them back.
 */
#include "debug/GUIDebugger.hpp"

#include "debug/DebugState.hpp"
#include "platform/gui/GuiFixture.hpp"
#include "platform/storage/Resources.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <locale>
#include <stdexcept>

using namespace Engine;
using Kelvane::GUIDebugger;

namespace {

// Stands in when none of the named locales is installed: it changes the decimal point of the
// classic locale and nothing else, which is enough for a float to come out as 0,5.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

/// Makes the process's culture one that writes decimal commas, for the length of a test.
class CommaCulture {
public:
    // std::locale::global returns the locale it replaces, so one call both installs the comma and
    // saves what the destructor must restore.
    CommaCulture() : previous_(std::locale::global(Comma())) {}
    ~CommaCulture() { std::locale::global(previous_); }

private:
    static std::locale Comma()
    {
        // Which names exist depends on the machine, and std::locale throws runtime_error for an
        // unknown one, so a throw here just means trying the next.
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"}) {
            try {
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        // The locale takes ownership of the facet and deletes it with its last copy, so the bare
        // new needs no matching delete.
        return std::locale(std::locale::classic(), new CommaDecimals);
    }
    std::locale previous_;
};

class WatcherTest : public GuiTest {
protected:
    ~WatcherTest() override { Resources::SetAssetsDirectory({}); }

    // Returns a value only so that a member initialiser can run it. Members initialise in
    // declaration order, so shippedAssets has to stay declared above watcher.
    static bool UseShippedAssets()
    {
        Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
        return true;
    }

    // The shipped settings asset is in place before the overlay reads it on creation.
    const bool shippedAssets = UseShippedAssets();
    GUIDebugger& watcher = GUIDebugger::Instance();

    void ClickButton()
    {
        // Thirty pixels in from the right edge and down from the top, which is (1050, 30) on a
        // 1080 wide screen, inside the button's square. The same click opens a closed overlay and
        // closes an open one.
        const float x = static_cast<float>(Screen::Width()) - 30;
        Press(x, 30);
        Release(x, 30);
        Frames(1);
    }

    /// The text of every cell, in drawing order: the lines a cell wrapped into, joined by spaces again.
    static std::vector<std::string> Cells()
    {
        std::vector<std::string> cells;
        Rect last{-1, -1, -1, -1};
        for (const Line& line : Lines()) {
            // Lines wrapped from one cell share its clip rectangle, so an unchanged clip continues
            // the cell and a new one starts the next. Only neighbouring lines are compared, which
            // relies on a cell's lines being drawn together.
            if (!cells.empty() && line.clip == last) {
                cells.back() += " " + line.text;
            } else {
                cells.push_back(line.text);
            }
            last = line.clip;
        }
        return cells;
    }
};

TEST_F(WatcherTest, IndicesCountUpAcrossEveryKindOfRowAndNeverRepeat)
{
    int index = -1;
    std::vector<int> given;
    watcher.AddString(
        "s", [] { return std::string("x"); }, index);
    given.push_back(index);
    watcher.AddBool(
        "b", [] { return true; }, index);
    given.push_back(index);
    watcher.AddInt(
        "i", [] { return 1; }, index);
    given.push_back(index);
    watcher.AddFloat(
        "f", [] { return 1.0f; }, index);
    given.push_back(index);
    watcher.AddVector2(
        "v2", [] { return Vector2{}; }, index);
    given.push_back(index);
    watcher.AddVector3(
        "v3", [] { return Vector3{}; }, index);
    given.push_back(index);
    watcher.AddCustom<DebugState>(
        "c", [] { return DebugState::On; }, index);
    given.push_back(index);
    EXPECT_EQ(given, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // Seven rows less one leaves six: the second removal of 3 and the indices 99 and -1, which
    // were never given out, must change nothing.
    watcher.Remove(3);
    watcher.Remove(3);
    watcher.Remove(99);
    watcher.Remove(-1);
    EXPECT_EQ(watcher.RowCount(), 6);
    watcher.AddInt(
        "i", [] { return 2; }, index);
    // The next index follows the highest ever given, so it is neither the freed 3 nor the row
    // count 6. An index a caller still holds can't come to mean another row.
    EXPECT_EQ(index, 7);
}

TEST_F(WatcherTest, ClearClosesTheOverlayAndIndicesKeepCounting)
{
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        watcher.AddInt(
            "row", [] { return 0; }, index);
    }
    ClickButton();
    ASSERT_TRUE(watcher.IsOpened());
    watcher.Clear();
    EXPECT_FALSE(watcher.IsOpened());
    EXPECT_EQ(watcher.RowCount(), 0);
    watcher.AddBool(
        "next", [] { return false; }, index);
    // The three rows took 0 to 2, so the row after Clear gets 3: emptying the list doesn't restart
    // the count.
    EXPECT_EQ(index, 3);
}

TEST_F(WatcherTest, GettersRunOnlyWhileOpenOncePerPass)
{
    int calls = 0;
    int index = 0;
    watcher.AddInt(
        "calls", [&] { return ++calls; }, index);
    Frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Cells(), std::vector<std::string>{});
    ClickButton();
    // The click's own frame is the first open pass, and the two frames after it bring the count to
    // 3. The closing click's frame adds nothing, so 3 also holds at the end.
    EXPECT_EQ(calls, 1);
    Frames(2);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"calls", "3"}));
    ClickButton();
    Frames(2);
    EXPECT_EQ(calls, 3);
}

TEST_F(WatcherTest, EachKindOfRowShowsItsLabelAndItsValueText)
{
    int index = 0;
    watcher.AddBool(
        "on", [] { return true; }, index);
    watcher.AddBool(
        "off", [] { return false; }, index);
    watcher.AddInt(
        "int", [] { return -42; }, index);
    watcher.AddFloat(
        "float", [] { return 1.5f; }, index);
    watcher.AddFloat(
        "third", [] { return 1.0f / 3; }, index);
    watcher.AddString(
        "text", [] { return std::string("ready"); }, index);
    watcher.AddVector2(
        "v2",
        [] {
            return Vector2{0.5f, 3};
        },
        index);
    watcher.AddVector3(
        "v3",
        [] {
            return Vector3{1.5f, -2, 0.25f};
        },
        index);
    watcher.AddCustom<DebugState>(
        "state", [] { return DebugState::Off; }, index);
    ClickButton();
    // Whole numbers lose their decimals (3, -2), booleans are capitalised, and a third shows seven
    // significant digits.
    EXPECT_EQ(Cells(), (std::vector<std::string>{"on", "True", "off", "False", "int", "-42", "float", "1.5",
                                                 "third", "0.3333333", "text", "ready", "v2", "X:0.5 Y:3",
                                                 "v3", "X:1.5 Y:-2 Z:0.25", "state", "Off"}));
}

TEST_F(WatcherTest, VectorsAlwaysWriteAPointWhileFloatsFollowTheCulture)
{
    const CommaCulture culture;
    int index = 0;
    watcher.AddFloat(
        "float", [] { return 0.5f; }, index);
    watcher.AddVector2(
        "v2",
        [] {
            return Vector2{0.5f, 3};
        },
        index);
    watcher.AddVector3(
        "v3",
        [] {
            return Vector3{-0.25f, 1e-6f, 2.5f};
        },
        index);
    ClickButton();
    // Under the same locale the plain float takes the comma while vector parts keep the point, and
    // 1e-6 switches to an exponent written with a capital E and two digits.
    EXPECT_EQ(Cells(),
              (std::vector<std::string>{"float", "0,5", "v2", "X:0.5 Y:3", "v3", "X:-0.25 Y:1E-06 Z:2.5"}));
}

TEST_F(WatcherTest, TheButtonCoversTheTopRightSquareOfSixtyThreePixels)
{
    ASSERT_EQ(Screen::Width(), 1080);
    struct Case {
        Vector2 at;
        bool opens;
    };
    // The left edge is at 1080 - 63 = 1017. Points exactly on the edges count as inside, while
    // half a pixel beyond, at x 1016.5 or y 63.5, misses.
    for (const Case& c : {Case{{1017, 0}, true}, Case{{1080, 63}, true}, Case{{1050, 30}, true},
                          Case{{1016.5f, 30}, false}, Case{{1050, 63.5f}, false}}) {
        Press(c.at.x, c.at.y);
        Release(c.at.x, c.at.y);
        Frames(1);
        EXPECT_EQ(watcher.IsOpened(), c.opens) << c.at.x << ", " << c.at.y;
        // Closes the overlay again so that the next case starts from closed; otherwise its press
        // would toggle the wrong way.
        if (watcher.IsOpened()) {
            ClickButton();
        }
    }
    EXPECT_EQ(Rectangles().front(), (Rect{1017, 0, 63, 63}));
}

TEST_F(WatcherTest, CellsTakeTheAssetsSizesAndTheStyleRecordIsReadEveryPass)
{
    const auto& style = watcher.Settings().guiStyle;
    int index = 0;
    watcher.AddInt(
        "a", [] { return 1; }, index);
    watcher.AddInt(
        "b", [] { return 2; }, index);
    ClickButton();
    const float left = static_cast<float>(style.margin.left), top = static_cast<float>(style.margin.top);
    // Margins of neighbouring cells add up rather than overlap: a column is the left margin, 144
    // and the right margin wide, and a row is built likewise from 72.
    const float stepX = left + 144 + static_cast<float>(style.margin.right);
    const float stepY = top + 72 + static_cast<float>(style.margin.bottom);
    std::vector<Rect> plates;
    for (const Rect& r : Rectangles()) {
        // The size picks out the cell plates and skips other rectangles, such as the 63 pixel
        // button.
        if (r.width == 144 && r.height == 72) {
            plates.push_back(r);
        }
    }
    EXPECT_EQ(plates, (std::vector<Rect>{{left, top, 144, 72},
                                         {stepX + left, top, 144, 72},
                                         {left, stepY + top, 144, 72},
                                         {stepX + left, stepY + top, 144, 72}}));
    EXPECT_EQ(Lines().front().fontSize, 24);

    watcher.Settings().guiStyle.fontSize = 30;
    watcher.Settings().guiItemWidth = 300;
    Frames(1);
    EXPECT_EQ(Lines().front().fontSize, 30);
    // The font size changed on the next pass, but the new item width of 300 did not reach the
    // cells, which stay 144 wide.
    EXPECT_EQ(Lines().front().clip.width, 144);
}

TEST_F(WatcherTest, AFailingGetterShowsAnErrorInItsCellWithOneLineAndTheOthersGoOn)
{
    int calls = 0;
    int index = 0;
    watcher.AddInt(
        "Bad",
        [&]() -> int {
            // Calls 1 to 3 fail over the click's frame and the next two, calls 4 and 5 succeed,
            // and call 6 fails again.
            if (++calls <= 3 || calls == 6) {
                throw std::runtime_error("boom");
            }
            return calls;
        },
        index);
    watcher.AddString(
        "Good", [] { return std::string("fine"); }, index);
    ClickButton();
    Frames(2);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"Bad", "(error)", "Good", "fine"}));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"GUIDebugger: row 'Bad': the value could not be read: boom"});
    Frames(2);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"Bad", "5", "Good", "fine"}));
    Frames(1);
    EXPECT_EQ(Cells()[1], "(error)");
    // Three failures in a row gave one line. The good reads in between end that run, so the sixth
    // call's failure is logged anew.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST_F(WatcherTest, ARowWithoutAGetterShowsAnErrorRatherThanStoppingTheOverlay)
{
    int index = 0;
    watcher.AddInt("Nothing", nullptr, index);
    watcher.AddBool(
        "After", [] { return true; }, index);
    ClickButton();
    Frames(1);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"Nothing", "(error)", "After", "True"}));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // rfind with position 0 tests for a prefix; the reason that follows is left open.
    EXPECT_EQ(
        log.Texts(LogLevel::Error)[0].rfind("GUIDebugger: row 'Nothing': the value could not be read: ", 0),
        0u);
}

TEST_F(WatcherTest, AGetterThatRemovesItsOwnRowEndsItSafely)
{
    int self = -1, index = 0;
    watcher.AddInt(
        "once",
        [&] {
            // AddInt has filled self by the time an open pass runs the getter. The value it
            // returns is still drawn in that pass, and the row is gone from the next.
            watcher.Remove(self);
            return 1;
        },
        self);
    watcher.AddInt(
        "after", [] { return 2; }, index);
    ClickButton();
    EXPECT_EQ(Cells(), (std::vector<std::string>{"once", "1", "after", "2"}));
    Frames(1);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"after", "2"}));
}

TEST_F(WatcherTest, WithoutItsSettingsAssetTheOverlayReportsOnceAndUsesTheDefaults)
{
    TempDir assets;
    std::filesystem::create_directories(assets / "settings");
    struct Case {
        const char* file;
        const char* expectedStart;
    };
    for (const Case& c :
         {Case{nullptr, "Resource \"settings/GUIDebugSettings.json\" not found"},
          Case{R"({"guiItemWidth": 200, "guiStyle": {"fontSize": "big"}})",
               "GUIDebugger: settings/GUIDebugSettings.json: field 'guiStyle.fontSize' must be"}}) {
        if (c.file) {
            std::ofstream(assets / "settings" / "GUIDebugSettings.json") << c.file;
        }
        Resources::SetAssetsDirectory(assets.Path());
        log.Clear();
        // Settings are read on creation, so each case needs a new overlay; the fixture's own has
        // already loaded the shipped ones.
        GUIDebugger& fresh = GameObject::Create("Fresh").AddComponent<GUIDebugger>();
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind(c.expectedStart, 0), 0u)
            << log.Texts(LogLevel::Error)[0];
        EXPECT_EQ(fresh.Settings().guiItemHeight, 72);
        // The second file's width of 200 is valid, yet 144 stays: one bad field drops the whole
        // file, not just itself.
        EXPECT_EQ(fresh.Settings().guiItemWidth, 144);
        EXPECT_EQ(fresh.Settings().guiStyle.fontSize, 24);
    }
}

} // namespace
