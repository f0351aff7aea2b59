/// @class Kelvane::GUIDebugger
/// GUIDebugger: the value-watcher overlay, a scene singleton for developers. Code registers rows (a label
/// and a getter); a black square button in the screen's top-right corner opens and closes the list, and
/// while it is open every row is drawn in every immediate-mode GUI pass, one below the other from the
/// top-left corner, with its value fetched afresh. Closed, no getter runs. Sizes and the text style come
/// from the settings asset "GUIDebugSettings", read once on creation. Rows live until Remove or Clear;
/// indices are handed out once, counting up across every kind of row.
#pragma once

#include "debug/BoolGUI.hpp"
#include "debug/FloatGUI.hpp"
#include "debug/GUIDebugSettings.hpp"
#include "debug/GenericGUI.hpp"
#include "debug/IntGUI.hpp"
#include "debug/StringGUI.hpp"
#include "debug/Vector2GUI.hpp"
#include "debug/Vector3GUI.hpp"
#include "kelvane/scene/MonoSingleton.hpp"

#include <map>
#include <memory>
#include <string>

namespace Kelvane {

class GUIDebugger : public MonoSingleton<GUIDebugger> {
public:
    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        // Settings come from the settings asset and rows from code: nothing here is scene data.
        v.Transient("guiDebugSettings", guiDebugSettings);
        v.Transient("guiLayoutOptions", guiLayoutOptions);
        v.Transient("isOpened", isOpened);
        v.Transient("lastIndex", lastIndex);
        v.Transient("debugValues", debugValues);
    }

    /// Adds a row showing a text fetched every frame; `index` receives the row's index.
    void AddString(std::string label, StringGUI::GetUpdatedValue getValueAction, int& index);
    /// Adds a row showing a flag fetched every frame; `index` receives the row's index.
    void AddBool(std::string label, BoolGUI::GetUpdatedValue getValueAction, int& index);
    /// Adds a row showing an integer fetched every frame; `index` receives the row's index.
    void AddInt(std::string label, IntGUI::GetUpdatedValue getValueAction, int& index);
    /// Adds a row showing a number fetched every frame; `index` receives the row's index.
    void AddFloat(std::string label, FloatGUI::GetUpdatedValue getValueAction, int& index);
    /// Adds a row showing a 2D vector fetched every frame; `index` receives the row's index.
    void AddVector2(std::string label, Vector2GUI::GetUpdatedValue getValueAction, int& index);
    /// Adds a row showing a 3D vector fetched every frame; `index` receives the row's index.
    void AddVector3(std::string label, Vector3GUI::GetUpdatedValue getValueAction, int& index);
    /// A row showing the value's own text conversion.
    template <class T>
    void AddCustom(std::string label, typename GenericGUI<T>::GetUpdatedValue getValueAction, int& index)
    {
        Add(std::make_shared<GenericGUI<T>>(std::move(label), std::move(getValueAction), guiLayoutOptions,
                                            guiDebugSettings.guiStyle),
            index);
    }
    /// Drops the row with that index; an index not registered is ignored.
    void Remove(int index);
    /// Drops every row and closes the overlay; indices keep counting.
    void Clear();

    /// The settings read on creation; the rows share its style record (tools and tests).
    GUIDebugSettings& Settings() { return guiDebugSettings; }
    /// Whether the watcher's rows are showing.
    bool IsOpened() const { return isOpened; }
    /// The number of rows added so far.
    int RowCount() const { return static_cast<int>(debugValues.size()); }

protected:
    void Awake() override;
    void OnGUI() override;

private:
    void Add(std::shared_ptr<IGUI> row, int& index);

    static constexpr float Size = 63.0f;

    GUIDebugSettings guiDebugSettings;
    GUILayoutOptions guiLayoutOptions{Engine::GUI::Layout::Height(guiDebugSettings.guiItemHeight),
                                      Engine::GUI::Layout::Width(guiDebugSettings.guiItemWidth)};
    bool isOpened = false;
    int lastIndex = 0;
    /// Shared, so that a row stays alive through its own pass even if its getter removes it.
    std::map<int, std::shared_ptr<IGUI>> debugValues;
};

} // namespace Kelvane
