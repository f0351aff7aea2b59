// The scene file examples of docs/architecture.md load against the registered components and the game's
// own level templates, so the page cannot drift from what loading accepts.
#include "platform/scene/SceneFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"
#include "support/RuntimeFixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Looks for an opening json fence and cuts the text up to the newline before the closing fence, so
// a fenced {} comes back as just those two characters. Blocks of other languages never match. A
// block left open fails the test and ends the scan, keeping those found so far.
std::vector<std::string> JsonBlocks(const std::string& markdown)
{
    std::vector<std::string> blocks;
    const std::string open = "```json\n";
    for (std::size_t at = markdown.find(open); at != std::string::npos; at = markdown.find(open, at)) {
        at += open.size();
        const std::size_t end = markdown.find("\n```", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a json block is not closed";
            break;
        }
        blocks.push_back(markdown.substr(at, end - at));
        // The next search starts at the closing fence, which lacks the json tag and so cannot pass
        // for an opening one.
        at = end;
    }
    return blocks;
}

class SceneDataDocTest : public RuntimeTest {
protected:
    SceneDataDocTest() { Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets"); }
    // The directory is set through a static call and would outlast the fixture, so it is cleared
    // again here.
    ~SceneDataDocTest() override { Resources::SetAssetsDirectory({}); }
};

TEST_F(SceneDataDocTest, EveryJsonExampleOfTheArchitecturePageLoads)
{
    std::ifstream in(SPLITRAIL_SOURCE_DIR "/docs/architecture.md", std::ios::binary);
    ASSERT_TRUE(in) << "docs/architecture.md not found";
    const std::vector<std::string> blocks =
        JsonBlocks(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // With no blocks the loop below would check nothing and still pass.
    ASSERT_FALSE(blocks.empty());

    const SceneFile::TemplateLoader templates = [](std::string_view name) {
        return SceneFile::TemplateLookup{SceneManager::LoadTemplate(name), {}};
    };
    for (const std::string& block : blocks) {
        SCOPED_TRACE(block);
        // A scene per block keeps the objects of one example apart from the next.
        Scene storage("Example", false);
        try {
            EXPECT_FALSE(
                SceneFile::Read("docs/architecture.md", block, storage, SceneFileKind::Scene, templates)
                    .empty());
        } catch (const FormatError& error) {
            // A refused example fails the test but the loop goes on, so one run reports each bad
            // block.
            ADD_FAILURE() << error.what();
        }
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
    }
}

} // namespace
