// A runtime with one behaviour whose OnGUI runs what the test sets, pointer reports in GUI coordinates
// (origin top left, +Y down) and readers of the latest pass's draw commands.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/gui/GUI.hpp"
#include "platform/ui/EventSystem.hpp"
#include "support/RuntimeFixture.hpp"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class GuiProbe : public Engine::Behaviour {
public:
    // Stays empty until a test assigns it. It is read again at each OnGUI call, so a test can swap
    // the drawing between frames.
    std::function<void()> draw;

protected:
    void OnGUI() override
    {
        // Calling an empty std::function throws, so OnGUI calls made before a test sets draw do
        // nothing.
        if (draw) {
            draw();
        }
    }
};

class GuiTest : public RuntimeTest {
protected:
    struct Line {
        std::string text;
        Engine::Vector2 position;
        float fontSize;
        Engine::Rect clip;
    };

    GuiProbe& probe = Engine::GameObject::Create("Probe").AddComponent<GuiProbe>();

    /// Pointer reports at GUI positions, routed in the next frame's input phase.
    void Press(float x, float y, int pointer = 0) { Events().PointerDown(pointer, Flip(x, y)); }
    void Release(float x, float y, int pointer = 0) { Events().PointerUp(pointer, Flip(x, y)); }

    static Engine::EventSystem& Events()
    {
        return Engine::Runtime::Current().GetService<Engine::EventSystem>();
    }
    // GUI y counts down from the top, and the event system is given y counted up from the bottom.
    // On a screen 600 high, y = 10 becomes 590. The height is read at each call.
    static Engine::Vector2 Flip(float x, float y)
    {
        return {x, static_cast<float>(Engine::Screen::Height()) - y};
    }

    static std::vector<Engine::Rect> Rectangles()
    {
        std::vector<Engine::Rect> found;
        for (const auto& command : Engine::GUI::LastPass()->Commands()) {
            if (command.kind == Engine::GUI::DrawCommand::Kind::Rectangle) {
                found.push_back(command.rect);
            }
        }
        return found;
    }

    // A command's text is looked up through the pass that holds it and copied into a string, so a
    // Line stays usable after later passes. The order is that of the commands.
    static std::vector<Line> Lines()
    {
        std::vector<Line> found;
        const Engine::GUI::DrawList& pass = *Engine::GUI::LastPass();
        for (const auto& command : pass.Commands()) {
            if (command.kind == Engine::GUI::DrawCommand::Kind::Text) {
                found.push_back(
                    {std::string(pass.TextOf(command)), command.position, command.fontSize, command.rect});
            }
        }
        return found;
    }

    static std::vector<std::string> Texts()
    {
        std::vector<std::string> found;
        for (const Line& line : Lines()) {
            found.push_back(line.text);
        }
        return found;
    }
};

namespace Engine {

// Compares exactly, with no tolerance, so expected rectangles must be values that floats
// reproduce. It sits in namespace Engine so that argument-dependent lookup finds it when vectors
// of Rect are compared.
inline bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}

} // namespace Engine
