#include "platform/storage/StoredSettings.hpp"

#include "tests/support/TempDir.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using Engine::StoredSettings;

namespace {

// The peer: a bare SQLite connection set up as the store sets up its own (WAL, a full sync at each
// commit), with nothing around it.
class BareConnection {
public:
    explicit BareConnection(const std::filesystem::path& file)
    {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS "
                     "settings(key TEXT PRIMARY KEY NOT NULL, value)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db_,
                           "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET "
                           "value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    }
    ~BareConnection()
    {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    void SetInt(const char* key, int value)
    {
        sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int64(upsert_, 2, value);
        sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

} // namespace

// One durable write: a committed, fully synced WAL frame per call (the level counter on a win).
static void BM_StoredSettingsSetIntDurable(benchmark::State& state)
{
    TempDir dir("splitrail-bench");
    StoredSettings::Open(dir / StoredSettings::FileName);
    int value = 0;
    for (auto _ : state) {
        StoredSettings::SetInt("Level", ++value);
    }
    StoredSettings::Close();
}
BENCHMARK(BM_StoredSettingsSetIntDurable)->Unit(benchmark::kMicrosecond);

static void BM_BareSqliteSetIntDurable(benchmark::State& state)
{
    TempDir dir("splitrail-bench");
    BareConnection connection(dir / StoredSettings::FileName);
    int value = 0;
    for (auto _ : state) {
        connection.SetInt("Level", ++value);
    }
}
BENCHMARK(BM_BareSqliteSetIntDurable)->Unit(benchmark::kMicrosecond);

// One read of a present key through the prepared statement (the level counter at scene load).
static void BM_StoredSettingsGetInt(benchmark::State& state)
{
    TempDir dir("splitrail-bench");
    StoredSettings::Open(dir / StoredSettings::FileName);
    StoredSettings::SetInt("Level", 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(StoredSettings::GetInt("Level"));
    }
    StoredSettings::Close();
}
BENCHMARK(BM_StoredSettingsGetInt)->Unit(benchmark::kMicrosecond);

// An absent key, which reads the default.
static void BM_StoredSettingsGetIntAbsent(benchmark::State& state)
{
    TempDir dir("splitrail-bench");
    StoredSettings::Open(dir / StoredSettings::FileName);
    for (auto _ : state) {
        benchmark::DoNotOptimize(StoredSettings::GetInt("Absent"));
    }
    StoredSettings::Close();
}
BENCHMARK(BM_StoredSettingsGetIntAbsent)->Unit(benchmark::kMicrosecond);

// Opening a stored file at start (checked, secured, statements prepared) and closing it again.
static void BM_StoredSettingsOpenAndClose(benchmark::State& state)
{
    TempDir dir("splitrail-bench");
    StoredSettings::Open(dir / StoredSettings::FileName);
    for (int i = 0; i < 50; ++i) {
        StoredSettings::SetString("key " + std::to_string(i), std::string(40, 'x'));
    }
    StoredSettings::Close();
    for (auto _ : state) {
        StoredSettings::Open(dir / StoredSettings::FileName);
        StoredSettings::Close();
    }
}
BENCHMARK(BM_StoredSettingsOpenAndClose)->Unit(benchmark::kMicrosecond);

static void BM_BareSqliteOpenAndClose(benchmark::State& state)
{
    TempDir dir("splitrail-bench");
    {
        BareConnection connection(dir / StoredSettings::FileName);
        for (int i = 0; i < 50; ++i) {
            connection.SetInt(("key " + std::to_string(i)).c_str(), i);
        }
    }
    for (auto _ : state) {
        BareConnection connection(dir / StoredSettings::FileName);
    }
}
BENCHMARK(BM_BareSqliteOpenAndClose)->Unit(benchmark::kMicrosecond);
