#include "host/gl/CanvasRenderer.hpp"

#include "host/gl/GlApi.hpp"
#include "host/gl/ImGuiColor.hpp"
#include "host/gl/LabelRenderer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

namespace Engine {

CanvasRenderer::CanvasRenderer()
{
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    // A context made while another is current leaves that one current.
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    labels_ = std::make_unique<LabelRenderer>();
    ImGui_ImplOpenGL3_Init(GlslVersion);
    // The fonts' atlas and the shaders are made now rather than at the first frame, so that the drawing
    // context takes the upload and the compiles in while the first scene loads.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    canvases_.reserve(16);
    ImGui::SetCurrentContext(previous ? previous : context_);
}

CanvasRenderer::~CanvasRenderer()
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    labels_.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

void CanvasRenderer::Render(Runtime& runtime, const Viewport& view, int framebufferWidth,
                            int framebufferHeight, const std::function<void(ImDrawList&)>& overlay)
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(framebufferWidth), static_cast<float>(framebufferHeight));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    labels_->BeginFrame();
    canvases_.clear();
    for (const Transform* root : runtime.ActiveScene().Roots()) {
        FindCanvases(root->gameObject());
    }
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // Everything is laid out in the view's own pixels, top left at 0, 0, and cut at its edges.
    ImDrawList& drawList = *ImGui::GetForegroundDrawList();
    drawList.PushClipRect(ImVec2(0, 0),
                          ImVec2(static_cast<float>(view.width), static_cast<float>(view.height)));
    for (const Canvas* canvas : canvases_) {
        DrawTree(canvas->gameObject(), drawList, static_cast<float>(view.height));
    }
    if (overlay) {
        overlay(drawList);
    }
    drawList.PopClipRect();

    ImGui::Render();
    // The backend draws the display from DisplayPos over the whole framebuffer: moving that origin up and
    // left by the view's corner puts the view's pixels, clip rectangles included, where the view lies.
    ImDrawData* drawData = ImGui::GetDrawData();
    drawData->DisplayPos =
        ImVec2(-static_cast<float>(view.x), -static_cast<float>(framebufferHeight - (view.y + view.height)));
    ImGui_ImplOpenGL3_RenderDrawData(drawData);
    ImGui::SetCurrentContext(previous ? previous : context_);
}

void CanvasRenderer::FindCanvases(const GameObject& object)
{
    if (!object.ActiveSelf()) {
        return;
    }
    // Only the topmost canvas of a tree is a root: the ones below belong to its layout and order.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        if (canvas->Enabled()) {
            canvases_.push_back(canvas);
        }
        return;
    }
    const Transform& transform = object.transform();
    for (int i = 0, count = transform.ChildCount(); i < count; ++i) {
        FindCanvases(transform.GetChild(i).gameObject());
    }
}

void CanvasRenderer::DrawTree(const GameObject& object, ImDrawList& drawList, float pixelHeight)
{
    if (!object.ActiveSelf()) {
        return;
    }
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && !canvas->Enabled()) {
        return;
    }
    for (const auto& component : object.Components()) {
        if (const auto* label = dynamic_cast<const Text*>(component.get())) {
            if (label->Enabled()) {
                labels_->Draw(*label, drawList, pixelHeight);
            }
            continue;
        }
        const auto* image = dynamic_cast<const Image*>(component.get());
        if (image == nullptr || !image->Enabled() || image->color.a <= 0) {
            continue;
        }
        const RectTransform* rect = image->rectTransform();
        if (rect == nullptr) {
            continue;
        }
        // Screen pixels count up from the bottom, the draw list's down from the top.
        const Rect r = rect->ScreenRect();
        drawList.AddRectFilled(ImVec2(r.x, pixelHeight - (r.y + r.height)),
                               ImVec2(r.x + r.width, pixelHeight - r.y), ToImColor(image->color));
    }
    const Transform& transform = object.transform();
    for (int i = 0, count = transform.ChildCount(); i < count; ++i) {
        DrawTree(transform.GetChild(i).gameObject(), drawList, pixelHeight);
    }
}

} // namespace Engine
