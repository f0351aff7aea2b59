// Writes the seed corpora under fuzz/corpus/ from the game's own data and code, so that every seed is a
// file the game itself reads or writes: the level files and prefabs of assets/, scene 0 read and written
// back with at most two children under any object (small seeds keep a fuzzer fast), a settings file
// holding a Level row, data.json and data.bin as the savers write them, and analytics.jsonl as the game
// records it.
//   fuzz_make_seeds <corpus folder>      (scripts/fuzz.sh --seeds runs it on fuzz/corpus)
#include "support/FuzzDirectory.hpp"
#include "support/FuzzRecord.hpp"

#include "kelvane/persistence/BinarySaver.hpp"
#include "kelvane/persistence/JsonSaver.hpp"
#include "platform/core/Application.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/AnalyticsFile.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

constexpr int KeptChildren = 2;

void Trim(Transform& transform)
{
    while (transform.ChildCount() > KeptChildren) {
        DestroyImmediate(&transform.GetChild(transform.ChildCount() - 1).gameObject());
    }
    for (int i = 0; i < transform.ChildCount(); ++i) {
        Trim(transform.GetChild(i));
    }
}

void WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The level files and prefabs as they are (small, and written by hand in the format's authored form);
// scene 0 read and written back trimmed.
void SceneSeeds(const fs::path& out, const fs::path& levelsOut)
{
    Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    const fs::path assets = Resources::AssetsDirectory();
    for (const char* folder : {"levels", "prefabs"}) {
        for (const auto& entry : fs::recursive_directory_iterator(assets / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") {
                continue;
            }
            std::string name = fs::relative(entry.path(), assets).generic_string();
            std::replace(name.begin(), name.end(), '/', '-');
            fs::copy_file(entry.path(), out / name, fs::copy_options::overwrite_existing);
            if (std::string_view(folder) == "levels") {
                fs::copy_file(entry.path(), levelsOut / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
    Scene storage("Seed", false);
    const std::vector<GameObject*> roots =
        SceneFile::Load("scenes/Main.json", storage, SceneFileKind::Scene, SceneManager::TemplateLoader());
    for (GameObject* root : roots) {
        Trim(root->transform());
    }
    const auto namer = [](const GameObject& object) { return SceneManager::TemplateNameOf(object); };
    WriteText(out / "scenes-Main.json", SceneFile::Write(roots, namer));
}

// A default record, a full one, and a default one saved over the full one (the binary saver keeps the
// longer file's tail).
template <template <class> class Saver> void SaveSeed(const fs::path& data, const fs::path& out)
{
    Saver<Fuzz::Progress> saver;
    const fs::path file = saver.GetPath();
    const auto keep = [&](const std::string& name) {
        fs::copy_file(file, out / (name + file.extension().string()), fs::copy_options::overwrite_existing);
    };
    saver.Save(std::make_shared<Fuzz::Progress>());
    keep("default");
    saver.Save(std::make_shared<Fuzz::Progress>(Fuzz::Sample()));
    keep("sample");
    saver.Save(std::make_shared<Fuzz::Progress>());
    keep("default-over-sample");
    fs::remove(data / file.filename());
}

// Files the game never writes but may find: one whose schema carries code (a trigger that empties the
// table, a view) and one whose settings table has other columns.
void ForeignSettingsSeed(const fs::path& file, const char* sql)
{
    fs::remove(file);
    sqlite3* db = nullptr;
    char* error = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "fuzz_make_seeds: %s: %s\n", file.c_str(), error ? error : sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_close(db);
}

void SettingsSeed(const fs::path& data, const fs::path& out)
{
    StoredSettings::SetInt("Level", 7);
    StoredSettings::SetString("Player", "Ada");
    StoredSettings::Close();
    fs::copy_file(data / StoredSettings::FileName, out / "level.sqlite",
                  fs::copy_options::overwrite_existing);
    ForeignSettingsSeed(out / "trigger.sqlite",
                        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value);"
                        "INSERT INTO settings VALUES('Level', 3);"
                        "CREATE TRIGGER wipe AFTER UPDATE ON settings BEGIN DELETE FROM settings; END;"
                        "CREATE VIEW everything AS SELECT * FROM settings;");
    ForeignSettingsSeed(out / "other-columns.sqlite", "CREATE TABLE settings(a INTEGER, b BLOB, c);"
                                                      "INSERT INTO settings VALUES(1, x'00ff', 'Level');");
}

void AnalyticsSeed(const fs::path& data, const fs::path& out)
{
    const fs::path file = data / AnalyticsFile::FileName;
    {
        AnalyticsFile analytics(file);
        analytics.Send(AnalyticsReport::Started("1"));
        analytics.Send(AnalyticsReport::Finished(false, 0, "1"));
        analytics.Send(AnalyticsReport::Started("1"));
        analytics.Send(AnalyticsReport::Finished(true, 0, "1", {{"seconds", "41.5"}}));
    }
    fs::copy_file(file, out / "session.jsonl", fs::copy_options::overwrite_existing);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <corpus folder>\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    const fs::path data = Fuzz::Directory();
    Application::SetPersistentDataPath(data);
    Runtime runtime;
    for (const char* target :
         {"scene_file", "level_validate", "json_save", "binary_save", "stored_settings", "analytics_file"}) {
        fs::create_directories(corpus / target);
    }
    SceneSeeds(corpus / "scene_file", corpus / "level_validate");
    SaveSeed<Kelvane::JsonSaver>(data, corpus / "json_save");
    SaveSeed<Kelvane::BinarySaver>(data, corpus / "binary_save");
    SettingsSeed(data, corpus / "stored_settings");
    AnalyticsSeed(data, corpus / "analytics_file");
    return 0;
}
