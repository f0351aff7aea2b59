/*
 * Exercises how a resource name becomes a file below the assets directory, and what is logged when
 * it does not. The fixture builds a scratch assets folder, points the process-wide assets
 * directory at it and captures the log; the tests then plant files, links or damaged content and
 * load them by name. A refused, oversized, missing or unparsable resource must come back as no
 * value with exactly one error line, so the log is cleared between steps that each expect a line.
 * The last test leaves the fixture aside and looks at the directory found by default.
 */
#include "platform/storage/Resources.hpp"

#include "platform/core/Log.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <fstream>

using Engine::LogLevel;
using Engine::Resources;

namespace {

// Creates missing parent folders and replaces earlier content. Binary mode keeps "\r\n" as
// written, and the temporary stream closes at the end of the statement, so the bytes are in the
// file before the next call reads it.
void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A scratch assets directory beside a secret file that no resource name may reach.
class ResourcesTest : public ::testing::Test {
protected:
    // The path is built from the root directory, which must therefore stay declared before it:
    // members are initialised in order of declaration.
    ResourcesTest() : assets(root / "assets")
    {
        std::filesystem::create_directories(assets);
        WriteFile(root / "secret.txt", "outside");
        Resources::SetAssetsDirectory(assets);
    }
    // An empty path clears the setting, so later tests in the process do not look in a directory
    // that has been deleted.
    ~ResourcesTest() override { Resources::SetAssetsDirectory({}); }

    // Counts the lines of all levels, so a warning beside the error fails too. Without exactly one
    // error it returns an empty string, which makes the caller's comparison fail instead of
    // reading past the vector.
    std::string OnlyError() const
    {
        const auto errors = log.Texts(LogLevel::Error);
        EXPECT_EQ(log.Lines().size(), 1u);
        return errors.size() == 1 ? errors[0] : std::string();
    }

    TempDir root;
    std::filesystem::path assets;
    Engine::LogCapture log;
};

TEST_F(ResourcesTest, ATextResourceLoadsByteForByte)
{
    const std::string names = "Anna\r\nBea\n\nCleo\n";
    WriteFile(assets / "names" / "female.txt", names);
    WriteFile(assets / "empty.txt", "");

    EXPECT_EQ(Resources::LoadText("names/female.txt"), names);
    // "." parts and doubled slashes are harmless spellings of the same name and are accepted.
    EXPECT_EQ(Resources::LoadText("./names//female.txt"), names);
    // An empty file is a value holding an empty string, which differs from the missing value of a
    // failed load.
    EXPECT_EQ(Resources::LoadText("empty.txt"), std::string());
    EXPECT_TRUE(Resources::Exists("names/female.txt"));
    EXPECT_EQ(Resources::ResolvePath("names/female.txt"),
              std::filesystem::canonical(assets / "names" / "female.txt"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, NamesThatWouldLeaveTheAssetsDirectoryAreRefusedWithOneLine)
{
    struct Case {
        std::string name;
        std::string reason;
    };
    const std::string secret = (root / "secret.txt").string();
    // The rule looks at the parts of a name and not at where it ends: "names/.." would stay inside
    // the assets and is refused all the same. The last name is given its length of 8, because a
    // plain literal would end at the NUL after five characters.
    const std::vector<Case> cases = {
        {"../secret.txt", "a name may not contain \"..\""},
        {"names/../../secret.txt", "a name may not contain \"..\""},
        {"names/..", "a name may not contain \"..\""},
        {"..", "a name may not contain \"..\""},
        {secret, "absolute names are not resources"},
        {"/etc/passwd", "absolute names are not resources"},
        {"..\\secret.txt", "the name holds a backslash (parts are separated by '/')"},
        {"", "the name is empty"},
        {std::string("names\0/x", 8), "the name holds a NUL character"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        log.Clear();
        EXPECT_EQ(Resources::LoadText(name), std::nullopt);
        EXPECT_EQ(OnlyError(), "Resource \"" + name + "\" refused: " + reason);
        log.Clear();
        EXPECT_EQ(Resources::ResolvePath(name), std::nullopt);
        EXPECT_EQ(OnlyError(), "Resource \"" + name + "\" refused: " + reason);
        log.Clear();
        // Exists logs a refused name as the loading calls do, although it stays quiet about one
        // that is merely missing.
        EXPECT_FALSE(Resources::Exists(name));
        EXPECT_EQ(OnlyError(), "Resource \"" + name + "\" refused: " + reason);
    }
}

TEST_F(ResourcesTest, ASymbolicLinkLeadingOutOfTheAssetsIsRefusedOneLeadingInsideIsFollowed)
{
    WriteFile(assets / "real" / "inside.txt", "inside");
    std::filesystem::create_symlink(root / "secret.txt", assets / "escape.txt");
    // This link leads to the parent of the assets, so "up/secret.txt" leaves them without any ".."
    // in the name; only resolving the path can reveal it.
    std::filesystem::create_directory_symlink(root.Path(), assets / "up");
    std::filesystem::create_symlink(assets / "real" / "inside.txt", assets / "alias.txt");
    // The refusal names the resolved form of the assets directory, which can differ from the path
    // that was set.
    const std::string outside = std::filesystem::canonical(assets).string();

    for (const std::string name : {"escape.txt", "up/secret.txt"}) {
        SCOPED_TRACE(name);
        log.Clear();
        EXPECT_EQ(Resources::LoadText(name), std::nullopt);
        EXPECT_EQ(OnlyError(), "Resource \"" + name + "\" refused: it leads outside " + outside);
    }
    log.Clear();
    EXPECT_EQ(Resources::LoadText("alias.txt"), "inside");
    EXPECT_TRUE(log.Lines().empty());
}

// The second name in a folder is resolved from the folder's form found for the first: a link there is
// still followed or refused, a missing file is still missing, and "." parts still lead to the file.
TEST_F(ResourcesTest, AFolderAlreadyLookedInStillFollowsAndRefusesLinksInIt)
{
    WriteFile(assets / "real" / "a.txt", "a");
    WriteFile(assets / "real" / "b.txt", "b");
    std::filesystem::create_directory_symlink(assets / "real", assets / "linked");
    // This first load resolves the folder before the two links below exist, so they are met by
    // lookups in a folder that is already known.
    EXPECT_EQ(Resources::LoadText("linked/a.txt"), "a");
    std::filesystem::create_symlink(root / "secret.txt", assets / "real" / "escape.txt");
    std::filesystem::create_symlink(assets / "real" / "a.txt", assets / "real" / "alias.txt");

    EXPECT_EQ(Resources::LoadText("linked/b.txt"), "b");
    EXPECT_EQ(Resources::LoadText("real/alias.txt"), "a");
    EXPECT_EQ(Resources::LoadText("real/./b.txt"), "b");
    log.Clear();
    EXPECT_EQ(Resources::LoadText("linked/escape.txt"), std::nullopt);
    EXPECT_EQ(OnlyError(), "Resource \"linked/escape.txt\" refused: it leads outside " +
                               std::filesystem::canonical(assets).string());
    EXPECT_FALSE(Resources::Exists("linked/none.txt"));
}

TEST_F(ResourcesTest, AMissingResourceIsOneLineAndExistsSaysNoQuietly)
{
    EXPECT_EQ(Resources::LoadText("names/male.txt"), std::nullopt);
    EXPECT_EQ(OnlyError(), "Resource \"names/male.txt\" not found in " + assets.string());

    log.Clear();
    EXPECT_FALSE(Resources::Exists("names/male.txt"));
    EXPECT_TRUE(log.Lines().empty());

    // With the folder present the name leads to something that is not a file, which has its own
    // message; that message gives the resolved directory, while "not found" gives it as set.
    std::filesystem::create_directories(assets / "names");
    EXPECT_EQ(Resources::LoadText("names"), std::nullopt);
    EXPECT_EQ(OnlyError(),
              "Resource \"names\" is not a file in " + std::filesystem::canonical(assets).string());
}

TEST_F(ResourcesTest, AFileTooBigForAnAssetIsOneLineAndNeverReadIn)
{
    // Sparse: gigabytes that take no room on the disk.
    for (const std::uintmax_t size : {std::uintmax_t{Resources::MaxFileSize} + 1, std::uintmax_t{3} << 30}) {
        SCOPED_TRACE(size);
        log.Clear();
        WriteFile(assets / "levels" / "Huge.json", "");
        // The first size is one byte over the limit, the smallest that must be refused. The
        // second, 3 << 30 = 3221225472, is above 2147483647 and would not fit a signed 32-bit
        // size.
        std::filesystem::resize_file(assets / "levels" / "Huge.json", size);
        EXPECT_EQ(Resources::LoadJson("levels/Huge.json"), std::nullopt);
        EXPECT_EQ(OnlyError(), "Resource \"levels/Huge.json\" could not be read: it holds " +
                                   std::to_string(size) + " bytes, more than the " +
                                   std::to_string(Resources::MaxFileSize) + " allowed");
        EXPECT_EQ(Resources::Find("levels/Huge.json").state, Resources::Lookup::State::TooBig);
    }
    WriteFile(assets / "levels" / "Largest.json", "");
    // Exactly the limit is still allowed, so the comparison has to be "more than" and not "at
    // least".
    std::filesystem::resize_file(assets / "levels" / "Largest.json", Resources::MaxFileSize);
    log.Clear();
    EXPECT_EQ(Resources::LoadText("levels/Largest.json")->size(), Resources::MaxFileSize);
    EXPECT_EQ(Resources::Find("levels/Largest.json").state, Resources::Lookup::State::File);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, SettingsAssetsLoadAsJsonFromTheSettingsFolder)
{
    WriteFile(assets / "settings" / "GUIDebugSettings.json",
              R"({"guiItemHeight": 72, "guiItemWidth": 144, "guiStyle": {"fontSize": 24}})");
    const auto settings = Resources::LoadSettingsAsset("GUIDebugSettings");
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ((*settings)["guiItemWidth"], 144);
    EXPECT_EQ((*settings)["guiStyle"]["fontSize"], 24);
    // The settings call only puts "settings/" before the name and ".json" after it, so both ways
    // give equal content.
    EXPECT_EQ(Resources::LoadJson("settings/GUIDebugSettings.json"), settings);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(Resources::LoadSettingsAsset("Absent"), std::nullopt);
    EXPECT_EQ(OnlyError(), "Resource \"settings/Absent.json\" not found in " + assets.string());

    log.Clear();
    // The check sees the composed name, so a ".." in the settings name is caught although the
    // whole begins with "settings/".
    EXPECT_EQ(Resources::LoadSettingsAsset("../secret"), std::nullopt);
    EXPECT_EQ(OnlyError(), "Resource \"settings/../secret.json\" refused: a name may not contain \"..\"");
}

TEST_F(ResourcesTest, AnAssetThatIsNotJsonIsOneLineNamingItAndThePlace)
{
    WriteFile(assets / "settings" / "Broken.json", "{\"guiItemHeight\": 72,\n \"guiItemWidth\": }");
    EXPECT_EQ(Resources::LoadSettingsAsset("Broken"), std::nullopt);
    const auto line = OnlyError();
    // A search from the end limited to position 0 matches only at the start, so this tests for a
    // prefix and leaves the parser's own wording free.
    EXPECT_EQ(line.rfind("Resource \"settings/Broken.json\" is not valid JSON: ", 0), 0u) << line;
    // The value is missing after the line break in the text above, so the reported place must be
    // on the second line.
    EXPECT_NE(line.find("line 2"), std::string::npos) << line;
}

TEST(ResourcesDefault, TheAssetsDirectoryIsFoundFromTheExecutableWithoutBeingSet)
{
    // An empty path stands for "not set", which makes the next call search for the directory
    // itself.
    Resources::SetAssetsDirectory({});
    const auto found = Resources::AssetsDirectory();
    EXPECT_EQ(found.filename(), "assets");
    // The test binary lives in a build tree, so the source tree's assets (with their scenes) are found.
    const auto source = std::filesystem::path(SPLITRAIL_SOURCE_DIR) / "assets";
    ASSERT_TRUE(std::filesystem::is_directory(found)) << found;
    // Both sides are resolved first, because the found path may spell the same directory
    // differently.
    EXPECT_EQ(std::filesystem::canonical(found), std::filesystem::canonical(source));
}

} // namespace
