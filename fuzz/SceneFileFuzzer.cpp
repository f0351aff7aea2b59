// Scene and template files from generated text, through the reader the game loads scene 0 and the level
// templates with, against the registered components and the game's own assets (templates named by the
// text load from there, as in the game). Refusal is FormatError; anything else escaping is a fault. A
// file that was read must write back, and the written text must read again and write the same text.
#include "support/QuietLog.hpp"

#include "platform/core/Errors.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace Engine;

namespace {

SceneFile::TemplateLookup Templates(std::string_view name)
{
    return {SceneManager::LoadTemplate(name), {}};
}

std::optional<std::string> TemplateName(const GameObject& object)
{
    return SceneManager::TemplateNameOf(object);
}

[[noreturn]] void Fault(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "scene file fuzzer: %s\n%s\n", what, detail.c_str());
    std::abort();
}

const char* FileName(SceneFileKind kind)
{
    return kind == SceneFileKind::Scene ? "scenes/Fuzz.json" : "levels/Fuzz.json";
}

/// The file's roots read into `storage`, or nothing when the reader refuses the text.
std::optional<std::vector<GameObject*>> Read(SceneFileKind kind, std::string_view text, Scene& storage)
{
    try {
        return SceneFile::Read(FileName(kind), text, storage, kind, Templates);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

// The writer does not depend on the kind the trees were read as: once an input is enough.
void WriteBackAndReadAgain(SceneFileKind kind, const std::vector<GameObject*>& roots)
{
    std::string written;
    try {
        written = SceneFile::Write(roots, TemplateName);
    } catch (const FormatError& error) {
        Fault("a file that was read does not write back", error.what());
    }
    Scene again("Again", false);
    try {
        const std::vector<GameObject*> reread =
            SceneFile::Read(FileName(kind), written, again, kind, Templates);
        if (SceneFile::Write(reread, TemplateName) != written) {
            Fault("writing what was read back from a written file gives another text", written);
        }
    } catch (const FormatError& error) {
        Fault("a written file does not read back", std::string(error.what()) + "\n" + written);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    static Runtime runtime;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Scene scenes("Fuzz", false);
    const auto scene = Read(SceneFileKind::Scene, text, scenes);
    Scene templates("Fuzz", false);
    const auto level = Read(SceneFileKind::Template, text, templates);
    if (level) {
        WriteBackAndReadAgain(SceneFileKind::Template, *level);
        // The level is built by copying the template: the copy walks the whole tree once more.
        Scene built("Built", false);
        GameObject& holder = built.CreateGameObject("Holder");
        Instantiate(*level->front(), &holder.transform());
    } else if (scene) {
        WriteBackAndReadAgain(SceneFileKind::Scene, *scene);
    }
    return 0;
}
