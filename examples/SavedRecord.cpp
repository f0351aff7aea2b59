// A saved record: the player's coins kept in "data.json" in a data directory, across two "runs".
#include "kelvane/persistence/DataController.hpp"
#include "platform/core/Application.hpp"

#include <cstdio>
#include <filesystem>

struct Wallet : Kelvane::IData {
    int coins = 0;
    std::string owner;

    void Init() override { owner = "new player"; }
    template <class V> void Reflect(V& v)
    {
        v("coins", coins);
        v("owner", owner);
    }
};

int main()
{
    const auto directory = std::filesystem::temp_directory_path() / "splitrail-example-wallet";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    Engine::Application::SetPersistentDataPath(directory);

    auto& wallet = Kelvane::DataController<Wallet>::Instance();
    wallet.Initialize(Kelvane::SaveType::Json);
    auto record = wallet.Load(); // the first load creates the file with Init()'s values
    record->coins += 25;
    wallet.Save(record);

    const int coins = wallet.Load()->coins;
    std::printf("%s has %d coins\n", record->owner.c_str(), coins);
    std::filesystem::remove_all(directory);
    return coins == 25 ? 0 : 1;
}
