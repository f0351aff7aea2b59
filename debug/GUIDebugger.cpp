#include "debug/GUIDebugger.hpp"

#include "kelvane/persistence/RecordReader.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/storage/Resources.hpp"

#include <exception>
#include <utility>

SPLITRAIL_COMPONENT(Kelvane::GUIDebugger)

namespace Kelvane {
namespace {

/// The packaged settings, or the built-in ones (after one error line) when the asset is missing or bad.
GUIDebugSettings LoadSettings()
{
    GUIDebugSettings settings;
    const std::string file = std::string("settings/") + GUIDebugSettings::AssetName + ".json";
    // A missing or unreadable asset has been reported by the loader already.
    if (const auto tree = Engine::Resources::LoadSettingsAsset(GUIDebugSettings::AssetName)) {
        try {
            GUIDebugSettings loaded;
            ReadRecord(*tree, loaded, file);
            settings = loaded;
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("GUIDebugger: ") + error.what() +
                               "; the built-in settings are used");
        }
    }
    return settings;
}

} // namespace

void GUIDebugger::Awake()
{
    guiDebugSettings = LoadSettings();
    // Read once: later changes to the sizes do not reach the rows (the style record does).
    guiLayoutOptions = {Engine::GUI::Layout::Height(guiDebugSettings.guiItemHeight),
                        Engine::GUI::Layout::Width(guiDebugSettings.guiItemWidth)};
}

void GUIDebugger::Add(std::shared_ptr<IGUI> row, int& index)
{
    index = lastIndex;
    ++lastIndex;
    debugValues.emplace(index, std::move(row));
}

void GUIDebugger::AddString(std::string label, StringGUI::GetUpdatedValue getValueAction, int& index)
{
    Add(std::make_shared<StringGUI>(std::move(label), std::move(getValueAction), guiLayoutOptions,
                                    guiDebugSettings.guiStyle),
        index);
}

void GUIDebugger::AddBool(std::string label, BoolGUI::GetUpdatedValue getValueAction, int& index)
{
    Add(std::make_shared<BoolGUI>(std::move(label), std::move(getValueAction), guiLayoutOptions,
                                  guiDebugSettings.guiStyle),
        index);
}

void GUIDebugger::AddInt(std::string label, IntGUI::GetUpdatedValue getValueAction, int& index)
{
    Add(std::make_shared<IntGUI>(std::move(label), std::move(getValueAction), guiLayoutOptions,
                                 guiDebugSettings.guiStyle),
        index);
}

void GUIDebugger::AddFloat(std::string label, FloatGUI::GetUpdatedValue getValueAction, int& index)
{
    Add(std::make_shared<FloatGUI>(std::move(label), std::move(getValueAction), guiLayoutOptions,
                                   guiDebugSettings.guiStyle),
        index);
}

void GUIDebugger::AddVector2(std::string label, Vector2GUI::GetUpdatedValue getValueAction, int& index)
{
    Add(std::make_shared<Vector2GUI>(std::move(label), std::move(getValueAction), guiLayoutOptions,
                                     guiDebugSettings.guiStyle),
        index);
}

void GUIDebugger::AddVector3(std::string label, Vector3GUI::GetUpdatedValue getValueAction, int& index)
{
    Add(std::make_shared<Vector3GUI>(std::move(label), std::move(getValueAction), guiLayoutOptions,
                                     guiDebugSettings.guiStyle),
        index);
}

void GUIDebugger::Remove(int index)
{
    debugValues.erase(index);
}

void GUIDebugger::Clear()
{
    debugValues.clear();
    isOpened = false;
}

void GUIDebugger::OnGUI()
{
    const Engine::Rect button{static_cast<float>(Engine::Screen::Width()) - Size, 0, Size, Size};
    if (Engine::GUI::Button(button, Engine::GUI::Texture::Black())) {
        isOpened = !isOpened;
    }
    if (!isOpened) {
        return;
    }
    // A getter may add or remove rows: the walk looks its place up again after each row instead of
    // holding an iterator across the call.
    for (auto next = debugValues.begin(); next != debugValues.end();) {
        const int index = next->first;
        const std::shared_ptr<IGUI> row = next->second;
        row->OnGUI();
        next = debugValues.upper_bound(index);
    }
}

} // namespace Kelvane
