// Level files from generated text, through the checking half of `splitrail validate`: the file is read as
// the level tools read it, built in scene 0 as the game builds it, and checked for what the game relies
// on. A file that does not read or build is refused with FormatError, or the game's own failure, which
// the validator reports as a line; the checks themselves must name every problem of a level that built,
// never fail. Every problem line is formed as the validator prints it. The bot's play is left out: it
// takes seconds a level.
#include "support/FuzzDirectory.hpp"
#include "support/QuietLog.hpp"

#include "app/LevelChecks.hpp"
#include "app/LevelFile.hpp"
#include "platform/core/Errors.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/storage/Resources.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = Fuzz::Directory() / "Level.json";
    Fuzz::WriteFile(file, data, size);
    // One runtime for every input keeps the prefabs loaded; the level read into its template storage
    // goes again after each input.
    static Runtime runtime;
    std::optional<Ref<GameObject>> level;
    const GameObject* built = nullptr;
    try {
        GameObject& read = ReadLevelFile(file);
        level.emplace(read);
        built = &BuildInSceneZero(read);
    } catch (const std::exception&) {
    }
    if (built) {
        try {
            for (const LevelProblem& problem : CheckLevel(*built)) {
                ProblemLine(file.string(), problem);
            }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "level validate fuzzer: the checks failed on a built level: %s\n",
                         failure.what());
            std::abort();
        }
    }
    runtime.SetActiveScene(std::make_unique<Scene>("Empty", true));
    if (level && *level) {
        DestroyImmediate(level->Get());
    }
    // The physics world gives a removed collider's slot back at its next step, which the game takes every
    // frame; no frame runs here, so without this step its slots grew by a level's colliders each input.
    PhysicsWorld& world = runtime.GetService<PhysicsWorld>();
    world.Step();
    if (world.ColliderCount() != 0) {
        std::fprintf(stderr,
                     "level validate fuzzer: %d colliders of a destroyed level are still in the world\n",
                     world.ColliderCount());
        std::abort();
    }
    return 0;
}
