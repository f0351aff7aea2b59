#include "platform/gui/Skin.hpp"

namespace Engine::GUI {

Skin Skin::Default()
{
    Skin skin;
    // Light text on a dark plate stays readable over a bright sky and over dark scenery alike.
    skin.label.padding = {4, 4, 2, 2};
    skin.label.margin = {2, 2, 2, 2};
    skin.label.textColor = {0.96f, 0.97f, 1.0f, 1};
    skin.label.background = {0.04f, 0.05f, 0.09f, 0.8f};
    skin.label.borderColor = {1, 1, 1, 0.16f};
    skin.label.alignment = TextAnchor::MiddleLeft;

    skin.button.border = {2, 2, 2, 2};
    skin.button.padding = {6, 6, 6, 6};
    skin.button.margin = {4, 4, 4, 4};
    skin.button.textColor = Color::White();
    skin.button.background = {0.30f, 0.32f, 0.38f, 0.92f};
    skin.button.borderColor = {0.85f, 0.88f, 0.95f, 0.9f};
    skin.button.alignment = TextAnchor::MiddleCenter;
    return skin;
}

} // namespace Engine::GUI
