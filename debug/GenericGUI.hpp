/// @class Kelvane::GenericGUI
/// GenericGUI<T>: a value-watcher row for a value of type T: two cells side by side, the label and the
/// value the getter returns now, as text (ValueText). It owns nothing: the layout options and the style
/// record belong to the overlay and are read on every pass. A getter that fails shows "(error)" in its
/// cell, with one error line until it answers again; the overlay goes on drawing.
#pragma once

#include "debug/GUIStyleSettings.hpp"
#include "debug/IGUI.hpp"
#include "debug/ValueText.hpp"
#include "platform/core/Delegate.hpp"
#include "platform/core/Log.hpp"
#include "platform/gui/GUI.hpp"
#include "platform/gui/Layout.hpp"

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace Kelvane {

/// The two layout options every cell uses: a fixed height, then a fixed width.
using GUILayoutOptions = std::array<Engine::GUI::LayoutOption, 2>;

template <class T> class GenericGUI : public IGUI {
public:
    /// Fetches the value shown; called once per frame.
    using GetUpdatedValue = Engine::Delegate<T()>;

    /// Shown when the getter fails.
    static constexpr std::string_view ErrorText = "(error)";

    /// A row with its label, the value's getter, the shared layout and the text style (both outlive the row).
    GenericGUI(std::string label, GetUpdatedValue getValueEvent, const GUILayoutOptions& guiLayoutOptions,
               const GUIStyleSettings& skinSettings)
        : label(std::move(label)), guiLayoutOptions(guiLayoutOptions), skinSettings(skinSettings),
          GETValueEvent(std::move(getValueEvent))
    {
    }

    /// Fetches the value and draws the label and the value side by side.
    void OnGUI() override
    {
        Engine::GUI::Layout::BeginHorizontal();
        // Rebuilt on every call, so a change to the shared record shows in the next pass.
        Engine::GUI::Style style = Engine::GUI::CurrentSkin().label;
        style.fontSize = skinSettings.fontSize;
        style.margin = skinSettings.margin;
        style.border = skinSettings.border;
        style.overflow = skinSettings.overflow;
        style.padding = skinSettings.padding;
        Engine::GUI::Layout::Label(label, style, guiLayoutOptions);
        Engine::GUI::Layout::Label(ValueOrError(), style, guiLayoutOptions);
        Engine::GUI::Layout::EndHorizontal();
    }

protected:
    /// The value's text now, in a buffer the row reuses.
    virtual std::string_view GetValue()
    {
        const T value = GETValueEvent();
        text.clear();
        ValueText::Append(text, value);
        return text;
    }

    /// The row's label.
    const std::string label;
    /// The shared cell sizes.
    const GUILayoutOptions& guiLayoutOptions;
    /// The shared text style.
    const GUIStyleSettings& skinSettings;
    /// The value's getter.
    const GetUpdatedValue GETValueEvent;
    /// The value's text of the last frame.
    std::string text;

private:
    std::string_view ValueOrError()
    {
        try {
            const std::string_view value = GetValue();
            failing = false;
            return value;
        } catch (const std::exception& error) {
            Report(error.what());
        } catch (...) {
            Report("unknown failure");
        }
        return ErrorText;
    }

    void Report(std::string_view what)
    {
        if (!failing) {
            Engine::Log::Error("GUIDebugger: row '" + label +
                               "': the value could not be read: " + std::string(what));
        }
        failing = true;
    }

    bool failing = false;
};

} // namespace Kelvane
