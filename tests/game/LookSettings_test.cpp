/*
 * Checks how a level look is read from JSON: what a good file fills in, what is left at its
 * defaults and how a bad one is refused. `Read` writes the text to a scratch assets folder and
 * loads it back by name, so the whole path through the resources is used. The result is either a
 * complete look or nothing together with one error line, never a half-read look.
 */
#include "game/LookSettings.hpp"

#include "platform/storage/Resources.hpp"
#include "support/RuntimeFixture.hpp"
#include "support/TempDir.hpp"

#include <fstream>

using namespace Engine;

namespace {

class LookSettingsTest : public RuntimeTest {
protected:
    LookSettingsTest() { Resources::SetAssetsDirectory(assets.Path()); }
    // The assets directory is a global setting and the scratch folder goes away with the fixture,
    // so the path must not outlive it.
    ~LookSettingsTest() override { Resources::SetAssetsDirectory({}); }

    std::optional<LookSettings> Read(const std::string& text)
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the load. Each call replaces the last file.
        std::ofstream(assets / "look.json") << text;
        return LookSettings::Load("look.json");
    }

    TempDir assets;
};

TEST_F(LookSettingsTest, AFullLookReadsEveryPartAndLeavesTheRestAtAClearDay)
{
    const std::optional<LookSettings> look = Read(R"({
        "sky": {"zenith": [0.1, 0.2, 0.3], "sun": [1, 0.5, 0.25, 1], "sunDirection": [0, 3, -4]},
        "materials": {"Rail": [0.5, 0.5, 0.5], "Wall": {"_Color": [1, 0, 0], "_EmissionColor": [0.2, 0, 0]}},
        "scenery": [{"template": "prefabs/scenery/Pine", "spacing": 8, "side": [5, 20], "scale": [0.5, 2]},
                    {"template": "prefabs/scenery/Rock"}]})");
    ASSERT_TRUE(look);
    // Three numbers make an opaque colour, with alpha 1; the sun below gives its own fourth
    // number.
    EXPECT_EQ(look->sky.zenith, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(look->sky.sun, Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(look->sky.horizon, SkyColors{}.horizon);
    // The direction (0, 3, -4) has length 5, so it becomes (0, 0.6, -0.8).
    EXPECT_EQ(look->sky.sunDirection, Vector3(0, 0.6f, -0.8f)) << "made of length 1";
    ASSERT_EQ(look->materials.size(), 2u);
    EXPECT_EQ(look->materials[0].material, "Rail");
    // A bare list of numbers is short for `_Color`; an object, as for the wall, names each colour
    // itself.
    EXPECT_EQ(look->materials[0].colors,
              (std::vector<std::pair<std::string, Color>>{{"_Color", {0.5f, 0.5f, 0.5f, 1}}}));
    EXPECT_EQ(look->materials[1].colors.size(), 2u);
    ASSERT_EQ(look->scenery.size(), 2u);
    EXPECT_EQ(look->scenery[0].templateName, "prefabs/scenery/Pine");
    EXPECT_FLOAT_EQ(look->scenery[0].spacing, 8);
    EXPECT_EQ(look->scenery[0].side, Vector2(5, 20));
    EXPECT_EQ(look->scenery[0].scale, Vector2(0.5f, 2));
    EXPECT_FLOAT_EQ(look->scenery[1].spacing, LookSettings::Scenery{}.spacing);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(Read("{}")) << "every part may be left out";
}

TEST_F(LookSettingsTest, ALookThatDoesNotReadIsOneLineNamingTheFileAndTheField)
{
    struct Case {
        const char* text;
        const char* field;
    };
    // Besides wrong types, these are refused: a sun below the horizon or without a direction, a
    // spacing or scale of 0, a range whose ends are swapped, and unknown names such as `moon`.
    // List entries count from 0, so the fault in the second scenery entry is reported at
    // `scenery[1]`.
    const Case cases[] = {
        {R"([1, 2])", "the file"},
        {R"({"sky": {"zenith": [1, 2]}})", "sky.zenith"},
        {R"({"sky": {"horizon": "blue"}})", "sky.horizon"},
        {R"({"sky": {"moon": [1, 1, 1]}})", "sky.moon"},
        {R"({"sky": {"sunDirection": [1, 1]}})", "sky.sunDirection"},
        {R"({"sky": {"sunDirection": [1, -0.5, 0]}})", "sky.sunDirection"},
        {R"({"sky": {"sunDirection": [0, 0, 0]}})", "sky.sunDirection"},
        {R"({"materials": {"Rail": 3}})", "materials.Rail"},
        {R"({"materials": {"Wall": {"_Color": [1]}}})", "materials.Wall._Color"},
        {R"({"scenery": {"template": "x"}})", "scenery"},
        {R"({"scenery": [{"spacing": 4}]})", "scenery[0].template"},
        {R"({"scenery": [{"template": "t"}, {"template": "t", "spacing": 0}]})", "scenery[1].spacing"},
        {R"({"scenery": [{"template": "t", "side": [9, 3]}]})", "scenery[0].side"},
        {R"({"scenery": [{"template": "t", "scale": [0, 1]}]})", "scenery[0].scale"},
        {R"({"scenery": [{"template": "t", "count": 3}]})", "scenery[0].count"},
        {R"({"weather": "rain"})", "weather"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count of one belongs to this text alone.
        log.Clear();
        EXPECT_FALSE(Read(c.text)) << c.text;
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.text;
        // The closing quote and colon are part of the match, so a longer field name that merely
        // begins the same does not pass.
        EXPECT_TRUE(errors[0].starts_with(std::string("Level look 'look.json': field '") + c.field + "': "))
            << errors[0];
    }
    log.Clear();
    EXPECT_FALSE(LookSettings::Load("missing.json"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

} // namespace
