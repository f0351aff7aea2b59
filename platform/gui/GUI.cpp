/*
 * Forwards the free GUI calls to the context, which holds the skin, the layout and the recorded
 * commands; no state lives here.
 */
#include "platform/gui/GUI.hpp"

#include "platform/gui/Context.hpp"
#include "platform/gui/Layout.hpp"

namespace Engine::GUI {

bool Button(Rect rect, const Texture& content)
{
    return Context::Current().Button(rect, content);
}

Skin& CurrentSkin()
{
    return Context::Current().CurrentSkin();
}

// Passes a null from Find on to the caller, who has to test the pointer before reading commands.
const DrawList* LastPass()
{
    const Context* context = Context::Find();
    return context ? &context->Commands() : nullptr;
}

void Layout::Label(std::string_view text, const Style& style, std::span<const LayoutOption> options)
{
    Context::Current().LayoutLabel(text, style, options);
}

void Layout::BeginHorizontal()
{
    Context::Current().BeginHorizontal();
}

void Layout::EndHorizontal()
{
    Context::Current().EndHorizontal();
}

} // namespace Engine::GUI
