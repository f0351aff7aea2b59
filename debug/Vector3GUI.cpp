/*
 * Fetches the vector before clearing the buffer, so a throwing getter leaves the old text.
 */
#include "debug/Vector3GUI.hpp"

namespace Kelvane {

std::string_view Vector3GUI::GetValue()
{
    const Engine::Vector3 value = GETValueEvent();
    text.clear();
    ValueText::AppendVector(text, value);
    return text;
}

} // namespace Kelvane
