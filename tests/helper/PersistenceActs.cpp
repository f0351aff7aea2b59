// Acts for the save-file kill tests: save two distinguishable records in turn, as fast as the saver
// allows, until the parent kills the process (or a time limit ends an orphaned loop).
#include "Acts.hpp"

#include "kelvane/persistence/BinarySaver.hpp"
#include "kelvane/persistence/JsonSaver.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "tests/kelvane/persistence/TestRecords.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using PersistenceTest::Tally;

// Saves first, reports "ready" once a record is on disk, then alternates until killed.
int SaveInTurns(Kelvane::ISaver<Tally>& saver)
{
    auto first = std::make_shared<Tally>();
    first->count = 1;
    first->label = std::string(300, 'a');
    auto second = std::make_shared<Tally>();
    second->count = 2;
    second->label = "b";
    saver.Save(first);
    std::printf("ready\n");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        saver.Save(second);
        saver.Save(first);
    }
    return 3;
}

// saver-loop DATA_DIR json|binary
const bool loopRegistered = RegisterAct("saver-loop", [](int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[2] : "";
    if (kind != "json" && kind != "binary") {
        std::fprintf(stderr, "usage: saver-loop DATA_DIR json|binary\n");
        return 2;
    }
    Engine::Application::SetPersistentDataPath(argv[1]);
    std::unique_ptr<Kelvane::ISaver<Tally>> saver;
    if (kind == "json") {
        saver = std::make_unique<Kelvane::JsonSaver<Tally>>();
    } else {
        saver = std::make_unique<Kelvane::BinarySaver<Tally>>();
    }
    return SaveInTurns(*saver);
});

} // namespace
