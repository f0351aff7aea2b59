// CanvasRenderer: draws the user interface of a runtime's active scene over the 3D picture, through a
// Dear ImGui context of its own (its foreground draw list). Every enabled Image on an active object
// under an enabled root canvas is a rectangle of its colour, every enabled Text a label (LabelRenderer),
// in the same order: canvases by sortingOrder
// (ties in scene order), and within a canvas later objects (depth first) lie on top. A disabled canvas
// hides what is below it. Needs the current GL 3.3 context it was made in; allocates nothing per frame
// beyond the lists it keeps.
#pragma once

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

    /// Draws over the bound pixelWidth x pixelHeight framebuffer; `overlay` then paints on top, into the
    /// same draw list with the labels' font.
    void Render(Runtime& runtime, int pixelWidth, int pixelHeight,
                const std::function<void(ImDrawList&)>& overlay = nullptr);

private:
    void FindCanvases(const GameObject& object);
    void DrawTree(const GameObject& object, ImDrawList& drawList, float pixelHeight);

    ImGuiContext* context_ = nullptr;
    std::unique_ptr<LabelRenderer> labels_;
    std::vector<const Canvas*> canvases_;
};

} // namespace Engine
