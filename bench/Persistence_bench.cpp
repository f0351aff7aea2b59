// Saving and loading a record of about 1 KB with both savers, against their peers: the same record
// encoded and decoded in memory, a bare nlohmann dump and parse of the same tree, and a plain in-place
// file write without a flush to disk (what an atomic, durable save pays for).
#include "kelvane/persistence/BinaryRecord.hpp"
#include "kelvane/persistence/BinarySaver.hpp"
#include "kelvane/persistence/JsonSaver.hpp"
#include "kelvane/persistence/RecordReader.hpp"
#include "kelvane/persistence/RecordWriter.hpp"
#include "platform/core/Application.hpp"
#include "tests/support/TempDir.hpp"

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

struct Lap {
    int number = 0;
    float seconds = 0.0f;
    // Hands each field to the visitor by reference under its key, so one list can serve both
    // writing and reading. Renaming a key changes the stored form.
    template <class V> void Reflect(V& v)
    {
        v("number", number);
        v("seconds", seconds);
    }
};

// Mixes numbers, a flag, text, a list of strings and a list of nested records, so a save or load
// passes through each of these kinds.
struct Career : Kelvane::IData {
    int coins = 0;
    int level = 0;
    double playTime = 0.0;
    bool tutorialDone = false;
    std::string name;
    std::vector<std::string> unlocked;
    std::vector<Lap> laps;

    // Nothing to set up: the member initializers already give an empty record.
    void Init() override {}
    template <class V> void Reflect(V& v)
    {
        v("coins", coins);
        v("level", level);
        v("playTime", playTime);
        v("tutorialDone", tutorialDone);
        v("name", name);
        v("unlocked", unlocked);
        v("laps", laps);
    }
};

// About 1 KB as JSON text.
std::shared_ptr<Career> Sample()
{
    auto career = std::make_shared<Career>();
    career->coins = 123456;
    career->level = 42;
    career->playTime = 98765.4321;
    career->tutorialDone = true;
    career->name = "A player with a fairly long name";
    career->unlocked = {"red skin", "blue skin", "gold rails", "night track", "spark trail", "long legs"};
    for (int i = 0; i < 36; ++i) {
        // Times rise by 0.37 s a lap: lap 0 has 10 s, lap 10 has 13.7 s and lap 35 has 22.95 s.
        career->laps.push_back({i, 10.0f + static_cast<float>(i) * 0.37f});
    }
    return career;
}

// A persistent data directory of the run's own, so the savers never touch real data.
class ScratchData {
public:
    ScratchData() { Engine::Application::SetPersistentDataPath(dir_.Path()); }
    // Runs before dir_ is destroyed, so the application stops using the path while the directory
    // object still exists.
    ~ScratchData() { Engine::Application::SetPersistentDataPath({}); }
    std::filesystem::path Path() const { return dir_.Path(); }

private:
    TempDir dir_{"splitrail-bench"};
};

// Compact text, since dump() without an argument adds no indentation. It is the input of the
// parsing benchmarks and the source of the trees for the bare library ones.
std::string JsonText()
{
    return Kelvane::WriteRecord(*Sample(), Kelvane::RecordForm::Json, "Career").dump();
}

} // namespace

static void BM_JsonSaverSave(benchmark::State& state)
{
    // Declared before the saver, so the scratch path is set when the saver is made and stays set
    // until the saver is gone.
    ScratchData scratch;
    Kelvane::JsonSaver<Career> saver;
    // Built once outside the loop, so only the saving is timed.
    const auto record = Sample();
    for (auto _ : state) {
        saver.Save(record);
    }
    // The byte rate counts the compact JSON text of the record, not the size of the file written.
    // The text is made after the loop and so is not timed.
    state.SetBytesProcessed(state.iterations() * static_cast<long>(JsonText().size()));
}
BENCHMARK(BM_JsonSaverSave)->Unit(benchmark::kMicrosecond);

static void BM_JsonSaverLoad(benchmark::State& state)
{
    ScratchData scratch;
    Kelvane::JsonSaver<Career> saver;
    // Puts a record in the fresh directory for the loads to find; this one save is not timed.
    saver.Save(Sample());
    for (auto _ : state) {
        benchmark::DoNotOptimize(saver.Load());
    }
}
BENCHMARK(BM_JsonSaverLoad)->Unit(benchmark::kMicrosecond);

static void BM_BinarySaverSave(benchmark::State& state)
{
    ScratchData scratch;
    Kelvane::BinarySaver<Career> saver;
    const auto record = Sample();
    for (auto _ : state) {
        saver.Save(record);
    }
}
BENCHMARK(BM_BinarySaverSave)->Unit(benchmark::kMicrosecond);

static void BM_BinarySaverLoad(benchmark::State& state)
{
    ScratchData scratch;
    Kelvane::BinarySaver<Career> saver;
    saver.Save(Sample());
    for (auto _ : state) {
        benchmark::DoNotOptimize(saver.Load());
    }
}
BENCHMARK(BM_BinarySaverLoad)->Unit(benchmark::kMicrosecond);

// The record to JSON text in memory: Reflect, the value tree, the dump.
static void BM_RecordToJsonText(benchmark::State& state)
{
    const auto record = Sample();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Kelvane::WriteRecord(*record, Kelvane::RecordForm::Json, "Career").dump());
    }
}
BENCHMARK(BM_RecordToJsonText)->Unit(benchmark::kMicrosecond);

static void BM_JsonTextToRecord(benchmark::State& state)
{
    const std::string text = JsonText();
    for (auto _ : state) {
        // A fresh record each time, so no lists or capacity carry over from the last pass. Its
        // construction and destruction are part of the time.
        Career career;
        // The text is already in memory and no file is opened; the file name is only passed along.
        // Set against BM_BareNlohmannParse, the extra time is what filling the record costs.
        Kelvane::ReadRecord(nlohmann::json::parse(text), career, "data.json");
        benchmark::DoNotOptimize(career.coins);
    }
}
BENCHMARK(BM_JsonTextToRecord)->Unit(benchmark::kMicrosecond);

static void BM_RecordToCbor(benchmark::State& state)
{
    const auto record = Sample();
    for (auto _ : state) {
        // Covers building the tree through Reflect as well as encoding it, while
        // BM_BareNlohmannToCbor starts from a finished tree.
        benchmark::DoNotOptimize(Kelvane::BinaryRecord::Encode(
            "Career", Kelvane::WriteRecord(*record, Kelvane::RecordForm::Cbor, "Career")));
    }
}
BENCHMARK(BM_RecordToCbor)->Unit(benchmark::kMicrosecond);

static void BM_CborToRecord(benchmark::State& state)
{
    const auto bytes = Kelvane::BinaryRecord::Encode(
        "Career", Kelvane::WriteRecord(*Sample(), Kelvane::RecordForm::Cbor, "Career"));
    // The view borrows the bytes without copying, so they must outlive the loop. The cast only
    // presents them as characters.
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (auto _ : state) {
        Career career;
        // The type name matches the one given to Encode above.
        Kelvane::ReadRecord(Kelvane::BinaryRecord::Decode(view, "Career", "data.bin"), career, "data.bin");
        benchmark::DoNotOptimize(career.coins);
    }
}
BENCHMARK(BM_CborToRecord)->Unit(benchmark::kMicrosecond);

// Peers: the library alone on an already built tree of the same record.
static void BM_BareNlohmannDump(benchmark::State& state)
{
    // Parsed once outside the loop, so the time is that of the dump alone, with no Reflect and no
    // tree building.
    const nlohmann::json tree = nlohmann::json::parse(JsonText());
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.dump());
    }
}
BENCHMARK(BM_BareNlohmannDump)->Unit(benchmark::kMicrosecond);

static void BM_BareNlohmannParse(benchmark::State& state)
{
    const std::string text = JsonText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
}
BENCHMARK(BM_BareNlohmannParse)->Unit(benchmark::kMicrosecond);

static void BM_BareNlohmannToCbor(benchmark::State& state)
{
    const nlohmann::json tree = nlohmann::json::parse(JsonText());
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::to_cbor(tree));
    }
}
BENCHMARK(BM_BareNlohmannToCbor)->Unit(benchmark::kMicrosecond);

static void BM_BareNlohmannFromCbor(benchmark::State& state)
{
    // Encoded by the library itself and not by BinaryRecord::Encode, so from_cbor can read the
    // bytes directly.
    const auto bytes = nlohmann::json::to_cbor(nlohmann::json::parse(JsonText()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::from_cbor(bytes));
    }
}
BENCHMARK(BM_BareNlohmannFromCbor)->Unit(benchmark::kMicrosecond);

// Peer of the saves: truncate and write in place, no flush to disk (loses the record on a crash).
static void BM_InPlaceWriteWithoutSync(benchmark::State& state)
{
    ScratchData scratch;
    const auto path = scratch.Path() / "data.json";
    const std::string text = JsonText();
    for (auto _ : state) {
        // The temporary stream closes at the end of the statement, so each pass pays for opening,
        // truncating, writing and closing. Closing hands the data to the operating system but does
        // not wait for the disk.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
}
BENCHMARK(BM_InPlaceWriteWithoutSync)->Unit(benchmark::kMicrosecond);
