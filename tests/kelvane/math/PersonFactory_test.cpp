/*
 * Checks a factory that loads female and male names and draws random names and people from them.
 * The factory keeps its lists in static state that outlives a single test, so each fixture test
 * loads its own lists before drawing. Names come from files or from resources, and the two routes
 * split text by different rules. A failed load is logged but still counts as initialized. Draws
 * are checked with a second generator on the same seed, which fixes their order: first the gender,
 * then the name.
 */
#include "kelvane/math/PersonFactory.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/Resources.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Engine::LogLevel;
using Kelvane::Gender;
using Kelvane::PersonFactory;
using Names = std::vector<std::string>;

// The tests compare whole log lines, so this text must match the factory's message to the letter.
constexpr const char* NotInitialized = "Not initialized. Initialization required.";

// Gives each test a scratch directory, a fresh log capture and helpers for writing name files. The
// assets directory is a process-wide setting, so the fixture notes its value on construction and
// puts it back at the end, even if an assertion ended the test early.
class PersonFactoryTest : public ::testing::Test {
protected:
    PersonFactoryTest() : previousAssets(Engine::Resources::AssetsDirectory()) {}
    ~PersonFactoryTest() override { Engine::Resources::SetAssetsDirectory(previousAssets); }

    /// Writes a file byte for byte under the scratch directory and returns its path.
    std::string Write(const std::string& relative, const std::string& text)
    {
        const auto path = scratch / relative;
        // Callers may pass names with folders, such as "assets/names/m.txt", and opening a stream
        // does not create missing folders.
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the line endings exactly as given; text mode on Windows would turn LF
        // into CR LF and spoil the splitting tests. The temporary stream closes at the end of this
        // statement, so the text is on disk before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    /// Loads both lists from files with the given texts.
    void LoadFiles(const std::string& female, const std::string& male)
    {
        // The female path comes first, here and in the factory, although the male file is the
        // first to be reported when both are missing.
        PersonFactory::Initialize(Write("female.txt", female), Write("male.txt", male));
    }

    std::vector<std::string> Errors() const { return log.Texts(LogLevel::Error); }

    TempDir scratch;
    std::filesystem::path previousAssets;
    Engine::LogCapture log;
};

// A fresh process: the factory has never loaded there, whatever other tests did in this one.
TEST(PersonFactoryDeathTest, EveryDrawBeforeAnyLoadLogsOnceAndGivesNothing)
{
    // "threadsafe" starts the child afresh from main instead of forking this process's state.
    const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
    // The flag applies to the whole process, so its old value is saved above and restored after
    // the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports through its exit code and through standard error, and both must
    // match. Four draws must leave exactly four info lines, while IsInitialized logs nothing. The
    // && chain stops at the first draw that returns something, and the missing lines would then
    // fail the log check too.
    EXPECT_EXIT(
        {
            Engine::LogCapture log;
            const bool nothing = !PersonFactory::IsInitialized() && !PersonFactory::GetRandomPerson() &&
                                 !PersonFactory::GetPersonByGender(Gender::Female) &&
                                 !PersonFactory::GetNameByGender(Gender::Male) &&
                                 !PersonFactory::GetRandomName();
            const bool logged =
                log.Lines() == std::vector<Engine::LogCapture::Line>(4, {LogLevel::Info, NotInitialized});
            std::cerr << (nothing ? "nothing" : "something") << (logged ? ", logged" : ", not logged");
            std::exit(nothing && logged ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "nothing, logged");
    GTEST_FLAG_SET(death_test_style, previousStyle);
}

TEST_F(PersonFactoryTest, FileLinesEndAtCrLfLfOrCr)
{
    // CR LF counts as one ending, a lone CR or LF as one each, and an ending at the very end opens
    // no further line. In "A\r\r\nB\r" the first CR ends A, the CR LF ends an empty line and the
    // last CR ends B. A single LF is one empty line, while an empty text has none.
    const struct {
        const char* text;
        Names lines;
    } cases[] = {
        {"Tom\nMax\n", {"Tom", "Max"}},
        {"Tom\nMax", {"Tom", "Max"}},
        {"Tom\r\nMax\r\n", {"Tom", "Max"}},
        {"A\rB\r\nC\n\nD", {"A", "B", "C", "", "D"}},
        {"A\n\r\nB", {"A", "", "B"}},
        {"A\r\r\nB\r", {"A", "", "B"}},
        {"\n", {""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        LoadFiles(c.text, c.text);
        EXPECT_EQ(PersonFactory::MaleNames(), c.lines) << testing::PrintToString(std::string(c.text));
        EXPECT_EQ(PersonFactory::FemaleNames(), c.lines) << testing::PrintToString(std::string(c.text));
    }
    // One of the cases is an empty file, so a file that exists but holds no names is not reported
    // as an error.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PersonFactoryTest, ResourceTextSplitsAtEveryLfKeepingEmptyPiecesAndCr)
{
    Write("assets/names/m.txt", "Tom\nMax\n");
    Write("assets/names/f.txt", "Anna\r\nEva");
    // Resource names are resolved against this directory, so it has to be set before the load.
    Engine::Resources::SetAssetsDirectory(scratch / "assets");
    PersonFactory::InitializeWithResources("names/f.txt", "names/m.txt");
    // Resource text is cut at LF only. The LF after Max therefore leaves an empty third name, and
    // the CR in front of an LF stays attached to Anna.
    EXPECT_EQ(PersonFactory::MaleNames(), (Names{"Tom", "Max", ""}));
    EXPECT_EQ(PersonFactory::FemaleNames(), (Names{"Anna\r", "Eva"}));
    EXPECT_TRUE(PersonFactory::IsInitialized());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PersonFactoryTest, AnEmptyResourceGivesOneEmptyName)
{
    Write("assets/m.txt", "");
    Write("assets/f.txt", "\n");
    Engine::Resources::SetAssetsDirectory(scratch / "assets");
    PersonFactory::InitializeWithResources("f.txt", "m.txt");
    // Splitting yields one piece more than there are LFs: none gives one empty name, one gives
    // two. A resource that was found thus never produces an empty list.
    EXPECT_EQ(PersonFactory::MaleNames(), (Names{""}));
    EXPECT_EQ(PersonFactory::FemaleNames(), (Names{"", ""}));
}

TEST_F(PersonFactoryTest, TheSameTextLoadsDifferentlyFromAFileAndFromAResource)
{
    Write("assets/tom-max.txt", "Tom\nMax\n");
    Engine::Resources::SetAssetsDirectory(scratch / "assets");
    PersonFactory::InitializeWithResources("tom-max.txt", "tom-max.txt");
    EXPECT_EQ(PersonFactory::MaleNames(), (Names{"Tom", "Max", ""}));
    // The very same file is now opened by its path instead of by its resource name, so only the
    // splitting rule differs: three names before, two now.
    const std::string file = (scratch / "assets/tom-max.txt").string();
    PersonFactory::Initialize(file, file);
    EXPECT_EQ(PersonFactory::FemaleNames(), (Names{"Tom", "Max"}));
}

TEST_F(PersonFactoryTest, AMissingFemaleFileIsLoggedAndTheFactoryStillWorks)
{
    const std::string male = Write("male.txt", "Tom\nMax\n");
    const std::string female = (scratch / "absent.txt").string();
    PersonFactory::Initialize(female, male);
    EXPECT_EQ(PersonFactory::MaleNames(), (Names{"Tom", "Max"}));
    EXPECT_TRUE(PersonFactory::FemaleNames().empty());
    // The message starts with the path just as it was passed in, and the male list loads
    // regardless of the failure.
    EXPECT_EQ(Errors(), (Names{female + " is Empty. Female name Initialization Failed."}));
    // One failed list does not keep the factory from being initialized, so draws from the other
    // list work without a log line.
    EXPECT_TRUE(PersonFactory::IsInitialized());
    log.Clear();
    const auto name = PersonFactory::GetNameByGender(Gender::Male);
    ASSERT_TRUE(name.has_value());
    EXPECT_TRUE(*name == "Tom" || *name == "Max") << *name;
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PersonFactoryTest, MissingFilesAreLoggedMaleFirst)
{
    const std::string female = (scratch / "f.txt").string();
    const std::string male = (scratch / "m.txt").string();
    PersonFactory::Initialize(female, male);
    EXPECT_EQ(Errors(), (Names{male + " is Empty. Male name Initialization Failed.",
                               female + " is Empty. Female name Initialization Failed."}));
    EXPECT_TRUE(PersonFactory::IsInitialized());
    // The capture keeps collecting over several loads, so it is emptied to compare only the errors
    // of the next one.
    log.Clear();
    // A directory is no name file either.
    PersonFactory::Initialize(scratch.Path().string(), Write("male.txt", "Tom"));
    EXPECT_EQ(Errors(), (Names{scratch.Path().string() + " is Empty. Female name Initialization Failed."}));
}

TEST_F(PersonFactoryTest, MissingResourcesAreLoggedMaleFirst)
{
    Write("assets/names/female.txt", "Anna");
    Engine::Resources::SetAssetsDirectory(scratch / "assets");
    PersonFactory::InitializeWithResources("names/female.txt", "names/nobody.txt");
    EXPECT_EQ(PersonFactory::FemaleNames(), (Names{"Anna"}));
    EXPECT_TRUE(PersonFactory::MaleNames().empty());
    const auto errors = Errors();
    // Only the factory's own message is counted, so another error logged during the same load,
    // with a different text, does not break the test.
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "names/nobody.txt is Empty. Male name Initialization Failed."),
              1);
    EXPECT_TRUE(PersonFactory::IsInitialized());

    log.Clear();
    PersonFactory::InitializeWithResources("../outside.txt", "gone.txt");
    // The remaining errors are filtered by the factory's wording and keep their order, which shows
    // that the male list is reported first. A name that leads out of the assets directory is
    // reported like a missing one.
    std::vector<std::string> ours;
    for (const auto& line : Errors()) {
        if (line.find("Initialization Failed.") != std::string::npos) {
            ours.push_back(line);
        }
    }
    EXPECT_EQ(ours, (Names{"gone.txt is Empty. Male name Initialization Failed.",
                           "../outside.txt is Empty. Female name Initialization Failed."}));
}

TEST_F(PersonFactoryTest, ASecondLoadReplacesBothLists)
{
    LoadFiles("Anna\nEva", "Tom");
    LoadFiles("Clara", "Max\nLeo");
    EXPECT_EQ(PersonFactory::FemaleNames(), (Names{"Clara"}));
    EXPECT_EQ(PersonFactory::MaleNames(), (Names{"Max", "Leo"}));
    // A failed load replaces the lists as well: the old names are gone, not kept as a fallback.
    PersonFactory::Initialize((scratch / "none").string(), (scratch / "none").string());
    EXPECT_TRUE(PersonFactory::FemaleNames().empty());
    EXPECT_TRUE(PersonFactory::MaleNames().empty());
}

TEST_F(PersonFactoryTest, NegativeBoundsAreRaisedToZero)
{
    LoadFiles("F", "M");
    for (int i = 0; i < 50; ++i) {
        // The bounds become 0 and 1, and as the upper one is exclusive the only possible draw is
        // 0. That is even, so the name is always male.
        EXPECT_EQ(PersonFactory::GetRandomName(-5, 1), "M");
    }
}

TEST_F(PersonFactoryTest, EqualBoundsLetTheirParityDecide)
{
    // An even draw selects the male list and an odd one the female list. Equal bounds always draw
    // that bound, so 4 gives M and 3 gives F, while -3 is first raised to 0 and gives M.
    LoadFiles("F", "M");
    EXPECT_EQ(PersonFactory::GetRandomName(4, 4), "M");
    EXPECT_EQ(PersonFactory::GetRandomName(3, 3), "F");
    EXPECT_EQ(PersonFactory::GetRandomName(-3, -3), "M");
}

TEST_F(PersonFactoryTest, GenderIsTheParityOfOneDrawThenOneDrawPicksTheName)
{
    LoadFiles("Anna\nEva\nMia", "Tom\nMax");
    const struct {
        int min;
        int max;
    } bounds[] = {{0, 10}, {0, 3}, {2, 7}, {-4, 5}};
    for (const auto& b : bounds) {
        // Both generators are seeded again for each pair of bounds, so a mismatch in one pair does
        // not carry over into the next.
        Engine::Random::InitState(31);
        Engine::RandomGenerator mirror(31);
        for (int i = 0; i < 30; ++i) {
            // The mirror must repeat the factory's steps in the same order: raise both bounds to
            // 0, draw the gender, then draw the index. The bounds -4 and 5 become 0 and 5, so the
            // draws 1 and 3 out of 0 to 4 select a female name.
            const bool female = mirror.Range(std::max(b.min, 0), std::max(b.max, 0)) % 2 == 1;
            const auto& names = female ? PersonFactory::FemaleNames() : PersonFactory::MaleNames();
            const std::string expected =
                names[static_cast<std::size_t>(mirror.Range(0, static_cast<int>(names.size())))];
            EXPECT_EQ(PersonFactory::GetRandomName(b.min, b.max), expected) << b.min << ".." << b.max;
        }
    }
}

TEST_F(PersonFactoryTest, RandomPeopleHaveANameOfTheirGender)
{
    LoadFiles("Anna\nEva\nMia", "Tom\nMax");
    Engine::Random::InitState(12);
    Engine::RandomGenerator mirror(12);
    int females = 0;
    for (int i = 0; i < 200; ++i) {
        const auto person = PersonFactory::GetRandomPerson();
        ASSERT_TRUE(person.has_value());
        // GetRandomPerson takes no bounds here and draws from 0 to 9, which holds five even and
        // five odd numbers and so gives both genders the same chance.
        const bool female = mirror.Range(0, 10) % 2 == 1;
        const auto& names = female ? PersonFactory::FemaleNames() : PersonFactory::MaleNames();
        EXPECT_EQ(person->Gender(), female ? Gender::Female : Gender::Male);
        EXPECT_EQ(person->Name(),
                  names[static_cast<std::size_t>(mirror.Range(0, static_cast<int>(names.size())))]);
        females += female ? 1 : 0;
    }
    // If all draws fell to one gender, the comparisons above would say nothing about the other, so
    // both have to occur. The fixed seed makes the outcome the same on each run.
    EXPECT_GT(females, 0);
    EXPECT_LT(females, 200);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PersonFactoryTest, PeopleByGender)
{
    LoadFiles("Anna", "Tom");
    const auto anna = PersonFactory::GetPersonByGender(Gender::Female);
    ASSERT_TRUE(anna.has_value());
    EXPECT_EQ(anna->ToString(), "Name: Anna, Gender: Female");
    EXPECT_EQ(PersonFactory::GetPersonByGender(Gender::Male)->ToString(), "Name: Tom, Gender: Male");
    // Any value but Male draws from the female list.
    EXPECT_EQ(PersonFactory::GetNameByGender(static_cast<Gender>(7)), "Anna");
}

TEST_F(PersonFactoryTest, DrawingFromAnEmptyListIsLoggedAndGivesNoName)
{
    LoadFiles("", "Tom");
    log.Clear();
    EXPECT_EQ(PersonFactory::GetNameByGender(Gender::Female), std::nullopt);
    EXPECT_EQ(Errors(), (Names{"Female name list is empty. No name to draw."}));
    // The person is still created, with the requested gender and an empty name, although the name
    // draw gave nothing. Callers therefore can't rely on the optional alone to tell whether a name
    // was found.
    const auto person = PersonFactory::GetPersonByGender(Gender::Female);
    ASSERT_TRUE(person.has_value());
    EXPECT_EQ(person->Name(), "");
    EXPECT_EQ(person->Gender(), Gender::Female);

    LoadFiles("Anna", "");
    log.Clear();
    // The bounds 0 and 1 can only draw 0, which selects the male list, the empty one at this
    // point.
    EXPECT_EQ(PersonFactory::GetRandomName(0, 1), std::nullopt);
    EXPECT_EQ(Errors(), (Names{"Male name list is empty. No name to draw."}));
}

TEST_F(PersonFactoryTest, TheShippedNameListsWorkOutOfTheBox)
{
    // The macro must expand to a string literal, because the two literals are joined at compile
    // time. The test reads the real lists instead of files from the scratch directory.
    Engine::Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    PersonFactory::InitializeWithResources("names/female.txt", "names/male.txt");
    EXPECT_TRUE(log.Lines().empty());
    for (const Names* list : {&PersonFactory::MaleNames(), &PersonFactory::FemaleNames()}) {
        EXPECT_GE(list->size(), 24u);
        for (const std::string& name : *list) {
            EXPECT_FALSE(name.empty()) << "an empty piece: a line break at the end of the list";
            // Resource text is split at LF only, so a file saved with CR LF endings would leave a
            // CR on its names. The check also rejects blanks and tabs, which means that a name in
            // these lists must be a single word.
            EXPECT_EQ(name.find_first_of("\r\n \t"), std::string::npos) << testing::PrintToString(name);
        }
    }
    for (int i = 0; i < 20; ++i) {
        // These draws run without a fixed seed, so they check only what must hold for each result:
        // there is a person, and the name is not empty.
        const auto person = PersonFactory::GetRandomPerson();
        ASSERT_TRUE(person.has_value());
        EXPECT_FALSE(person->Name().empty());
    }
}

} // namespace
