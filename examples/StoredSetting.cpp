// Stored settings: small values kept under a key in the program's data directory, there at the next
// start. Without a directory set, the data directory is named after the program.
#include "platform/core/Application.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <cstdio>
#include <filesystem>

using namespace Engine;

int main()
{
    const auto directory = std::filesystem::temp_directory_path() / "splitrail-example-settings";
    std::filesystem::remove_all(directory);
    Application::SetPersistentDataPath(directory);

    const int launches = StoredSettings::GetInt("Launches") + 1; // 0 when absent
    StoredSettings::SetInt("Launches", launches);
    StoredSettings::SetString("PlayerName", "Ada");
    StoredSettings::Close(); // as at the end of the program: the next call opens the file again

    std::printf("launches: %d, player: %s, has volume: %s\n", StoredSettings::GetInt("Launches"),
                StoredSettings::GetString("PlayerName").c_str(),
                StoredSettings::HasKey("Volume") ? "yes" : "no");
    const bool kept =
        StoredSettings::GetInt("Launches") == 1 && StoredSettings::GetString("PlayerName") == "Ada";
    StoredSettings::DeleteAll();
    StoredSettings::Close();
    std::filesystem::remove_all(directory);
    return kept ? 0 : 1;
}
