/// @struct Kelvane::GUIDebugSettings
/// GUIDebugSettings: the settings asset "GUIDebugSettings" (assets/settings/GUIDebugSettings.json) of the
/// value watcher: the size of every cell in pixels and the cells' text style. Fields the file leaves out
/// keep the defaults below.
#pragma once

#include "debug/GUIStyleSettings.hpp"
#include "kelvane/attributes/CustomHeaderAttribute.hpp"

namespace Kelvane {

struct GUIDebugSettings {
    /// The asset's name among the packaged settings.
    static constexpr const char* AssetName = "GUIDebugSettings";

    /// Height of one row's cells, in pixels.
    float guiItemHeight = 72;
    /// Width of the label and value cells, in pixels.
    float guiItemWidth = 144;
    /// The text style of every row.
    GUIStyleSettings guiStyle;

    /// The fields the settings file sets.
    template <class V> void Reflect(V& v)
    {
        v("guiItemHeight", guiItemHeight);
        v("guiItemWidth", guiItemWidth);
        v("guiStyle", guiStyle);
    }

    /// The headers the editor shows above groups of fields.
    template <class V> static void Markers(V&& mark)
    {
        mark("guiItemHeight", CustomHeaderAttribute("GUI Visuals"));
        mark("guiStyle", CustomHeaderAttribute("GUI Style"));
    }
};

} // namespace Kelvane
