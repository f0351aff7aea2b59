/*
 * Writes the fetched vector into the row's buffer; the returned view lasts until the next call.
 */
#include "debug/Vector2GUI.hpp"

namespace Kelvane {

std::string_view Vector2GUI::GetValue()
{
    const Engine::Vector2 value = GETValueEvent();
    text.clear();
    ValueText::AppendVector(text, value);
    return text;
}

} // namespace Kelvane
