// GUIDebugSettings: the settings asset "GUIDebugSettings" (assets/settings/GUIDebugSettings.json) of the
// value watcher: the size of every cell in pixels and the cells' text style. Fields the file leaves out
// keep the defaults below.
#pragma once

#include "debug/GUIStyleSettings.hpp"
#include "kelvane/attributes/CustomHeaderAttribute.hpp"

namespace Kelvane {

struct GUIDebugSettings {
    /// The asset's name among the packaged settings.
    static constexpr const char* AssetName = "GUIDebugSettings";

    float guiItemHeight = 72;
    float guiItemWidth = 144;
    GUIStyleSettings guiStyle;

    template <class V> void Reflect(V& v)
    {
        v("guiItemHeight", guiItemHeight);
        v("guiItemWidth", guiItemWidth);
        v("guiStyle", guiStyle);
    }

    template <class V> static void Markers(V&& mark)
    {
        mark("guiItemHeight", CustomHeaderAttribute("GUI Visuals"));
        mark("guiStyle", CustomHeaderAttribute("GUI Style"));
    }
};

} // namespace Kelvane
