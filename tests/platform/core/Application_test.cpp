/*
 * Checks how the process-wide application name, persistent data directory and editor flag are set,
 * defaulted, refused and reported. These settings outlive a single test, so the fixture remembers
 * the name and path, starts each test from a known name and puts everything back afterwards. A
 * test of the default directory first sets the environment, then clears the chosen path with an
 * empty one, and only then asks for the path, because asking is what creates the directory.
 */
#include "platform/core/Application.hpp"

#include "platform/core/Log.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

using Engine::Application;

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // getenv returned. If the variable was unset, old_ stays disengaged and the destructor
        // unsets it again, which is not the same as setting it to an empty string.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() : previous_(Application::PersistentDataPath()), previousName_(Application::Name())
    {
        Application::SetName("splitrail");
    }
    ~ApplicationTest() override
    {
        // The guards a test body declares are already destroyed here, so the environment is back
        // before the name and path are.
        Application::SetName(previousName_);
        Application::SetPersistentDataPath(previous_);
        Application::SetEditor(false);
    }

    TempDir dir;
    Engine::LogCapture log;

private:
    std::filesystem::path previous_;
    std::string previousName_;
};

// A program built on the library writes under its own name, never under the game's.
TEST(ApplicationNameTest, TheDefaultNameIsTheExecutablesFileName)
{
    // Runs without the fixture, which would have replaced the default name with "splitrail".
    EXPECT_EQ(Application::Name(), std::filesystem::read_symlink("/proc/self/exe").filename().string());
}

TEST_F(ApplicationTest, TheNameNamesTheDefaultDataDirectory)
{
    ScopedEnvironment xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
    // An empty path drops the chosen directory, so the default built from the environment and the
    // name applies again.
    Application::SetPersistentDataPath({});
    Application::SetName("rockfall");
    EXPECT_EQ(Application::PersistentDataPath(), dir / "xdg" / "rockfall");
    // A chosen directory stays chosen whatever the name.
    Application::SetPersistentDataPath(dir / "chosen");
    Application::SetName("other");
    EXPECT_EQ(Application::PersistentDataPath(), dir / "chosen");
}

TEST_F(ApplicationTest, ANameThatIsNotAPlainFileNameIsRefused)
{
    for (const char* name : {"", ".", "..", "../escape", "a/b", "/abs"}) {
        SCOPED_TRACE(name);
        Application::SetName(name);
        EXPECT_EQ(Application::Name(), "splitrail");
    }
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 6u);
    // Each refused name logs one error in loop order, so index 3 belongs to "../escape", the
    // fourth name.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error)[3],
              "Application name \"../escape\" refused: it must be a plain file name");
}

TEST_F(ApplicationTest, TheDataDirectoryFollowsXdgDataHomeAndIsCreatedOnFirstUse)
{
    ScopedEnvironment xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
    Application::SetPersistentDataPath({});
    // Clearing the path creates nothing yet; the query on the next line does.
    EXPECT_FALSE(std::filesystem::exists(dir / "xdg"));
    EXPECT_EQ(Application::PersistentDataPath(), dir / "xdg" / "splitrail");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "splitrail"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ApplicationTest, WithoutAnAbsoluteXdgDataHomeTheDataDirectoryIsUnderHome)
{
    ScopedEnvironment home("HOME", dir.Path().c_str());
    // Unset, empty and relative values all fall back to HOME. The cast gives the braced list a
    // single element type, since a bare nullptr would not match the literals.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        SCOPED_TRACE(xdg == nullptr ? "unset" : xdg);
        ScopedEnvironment variable("XDG_DATA_HOME", xdg);
        Application::SetPersistentDataPath({});
        EXPECT_EQ(Application::PersistentDataPath(), dir / ".local" / "share" / "splitrail");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".local" / "share" / "splitrail"));
}

TEST_F(ApplicationTest, AChosenDataDirectoryWinsAndARelativeOneIsFixedWhenChosen)
{
    ScopedEnvironment xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
    Application::SetPersistentDataPath(dir / "chosen" / "deep");
    EXPECT_EQ(Application::PersistentDataPath(), dir / "chosen" / "deep");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "chosen" / "deep"));

    const auto working = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Application::SetPersistentDataPath("relative");
    // The working directory is restored before the path is read, so dir / "relative" can only come
    // from the directory that was current when the path was chosen.
    std::filesystem::current_path(working);
    EXPECT_EQ(Application::PersistentDataPath(), dir / "relative");
}

TEST_F(ApplicationTest, ADataDirectoryThatCannotBeCreatedIsReportedOnce)
{
    // A regular file in the parent's place makes creating the directory fail. Both queries still
    // return the path, but only one error is logged.
    std::ofstream(dir / "file") << "in the way";
    Application::SetPersistentDataPath(dir / "file" / "data");
    EXPECT_EQ(Application::PersistentDataPath(), dir / "file" / "data");
    EXPECT_EQ(Application::PersistentDataPath(), dir / "file" / "data");
    const auto errors = log.Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and leaves the rest of the message open.
    EXPECT_EQ(errors[0].rfind(
                  "Could not create the persistent data directory " + (dir / "file" / "data").string(), 0),
              0u)
        << errors[0];
}

TEST_F(ApplicationTest, TheEditorFlagIsOffInTheGameAndSettableByTools)
{
    EXPECT_FALSE(Application::IsEditor());
    Application::SetEditor(true);
    EXPECT_TRUE(Application::IsEditor());
    Application::SetEditor(false);
    EXPECT_FALSE(Application::IsEditor());
}

} // namespace
