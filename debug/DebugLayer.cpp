/*
 * Holds one debug mode for the whole process, which each layer reads once, on waking, to decide
 * whether to activate its children and open the panel.
 */
#include "debug/DebugLayer.hpp"

#include "debug/DebugManager.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <atomic>

SPLITRAIL_COMPONENT(DebugLayer)

namespace {

// Atomic, so one thread may set the mode while another reads it.
std::atomic<DebugLayer::Mode> mode{DebugLayer::Mode::Hidden};

} // namespace

void DebugLayer::SetMode(Mode next)
{
    mode = next;
}

DebugLayer::Mode DebugLayer::GetMode()
{
    return mode;
}

bool DebugLayer::Shown()
{
    return GetMode() != Mode::Hidden || Engine::Application::IsEditor();
}

void DebugLayer::Awake()
{
    if (!Shown()) {
        return;
    }
    const Engine::Transform& root = transform();
    for (int i = 0, count = root.ChildCount(); i < count; ++i) {
        root.GetChild(i).gameObject().SetActive(true);
    }
    // In the editor with the mode still Hidden, the children are shown but the panel stays closed.
    if (GetMode() == Mode::PanelOpen) {
        if (DebugManager* manager = GetComponentInChildren<DebugManager>()) {
            manager->OpenDebugMenu();
        }
    }
}
