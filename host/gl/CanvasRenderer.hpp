/// @class Engine::CanvasRenderer
/// CanvasRenderer: draws the user interface of a runtime's active scene over the 3D picture, through a
/// Dear ImGui context of its own (its foreground draw list). Every enabled Image on an active object
/// under an enabled root canvas is a rectangle of its colour, every enabled Text a label (LabelRenderer),
/// in the same order: canvases by sortingOrder
/// (ties in scene order), and within a canvas later objects (depth first) lie on top. A disabled canvas
/// hides what is below it. The interface fills the game's view, a part of the framebuffer, and nothing of
/// it reaches past the view's edges. Needs the current GL (3.3 or WebGL 2) context it was made in; allocates
/// nothing per frame beyond the lists it keeps.
#pragma once

#include "host/gl/Letterbox.hpp"

#include <functional>
#include <memory>
#include <vector>

struct ImGuiContext;
struct ImDrawList;

namespace Engine {

class Canvas;
class GameObject;
class LabelRenderer;
class Runtime;

class CanvasRenderer {
public:
    CanvasRenderer();
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    /// Draws into the view (pixels from the bottom left) of the bound framebuffer of the given size;
    /// `overlay` then paints on top, into the same draw list with the labels' font, in the view's pixels.
    void Render(Runtime& runtime, const Viewport& view, int framebufferWidth, int framebufferHeight,
                const std::function<void(ImDrawList&)>& overlay = nullptr);

private:
    void FindCanvases(const GameObject& object);
    void DrawTree(const GameObject& object, ImDrawList& drawList, float pixelHeight);

    ImGuiContext* context_ = nullptr;
    std::unique_ptr<LabelRenderer> labels_;
    std::vector<const Canvas*> canvases_;
};

} // namespace Engine
