/*
 * Checks when a debug layer reveals its children. Two global switches decide it, the layer's mode
 * and the application's editor flag, so each case sets both before it builds the layer. The
 * objects are put together hidden in a separate scene and then moved into the running one, and
 * their active flags are read right after the move, with no frame in between.
 */
#include "debug/DebugLayer.hpp"

#include "debug/DebugManager.hpp"
#include "platform/core/Application.hpp"
#include "support/RuntimeFixture.hpp"
#include "support/SetField.hpp"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class DebugLayerTest : public RuntimeTest {
protected:
    // Both switches are static and outlive the test, so they are put back for whatever runs next
    // in this process.
    ~DebugLayerTest() override
    {
        DebugLayer::SetMode(DebugLayer::Mode::Hidden);
        Application::SetEditor(false);
    }

    /// A layer with two hidden children, the first holding a debug manager and its hidden panel.
    GameObject& Build()
    {
        Scene storage("Storage", false);
        GameObject& root = storage.CreateGameObject("DebugLayer");
        root.AddComponent<DebugLayer>();
        GameObject& canvas = storage.CreateGameObject("Canvas");
        canvas.transform().SetParent(&root.transform());
        GameObject& panel = storage.CreateGameObject("Panel");
        panel.transform().SetParent(&canvas.transform());
        // Hidden on its own account, so its ActiveSelf tells whether the panel was opened, apart
        // from whether its parent canvas is shown.
        panel.SetActive(false);
        auto& manager = canvas.AddComponent<DebugManager>();
        SetField(manager, "debugPanel", Ref<GameObject>(panel));
        GameObject& watcher = storage.CreateGameObject("Watcher");
        watcher.transform().SetParent(&root.transform());
        canvas.SetActive(false);
        watcher.SetActive(false);
        // Has to happen before the return: storage is a local scene, and the caller goes on using
        // root.
        scene().MoveHere(root);
        return root;
    }

    static GameObject& Child(GameObject& root, int index)
    {
        return root.transform().GetChild(index).gameObject();
    }
};

TEST_F(DebugLayerTest, TheChildrenStayHiddenUnlessTheToolsAreAskedFor)
{
    struct Case {
        DebugLayer::Mode mode;
        bool editor;
        bool shown;
        bool panelOpen;
    };
    // The editor flag alone shows the children but leaves the panel closed; only PanelOpen opens
    // it.
    for (const Case& c : {Case{DebugLayer::Mode::Hidden, false, false, false},
                          Case{DebugLayer::Mode::Shown, false, true, false},
                          Case{DebugLayer::Mode::Hidden, true, true, false},
                          Case{DebugLayer::Mode::PanelOpen, false, true, true}}) {
        DebugLayer::SetMode(c.mode);
        Application::SetEditor(c.editor);
        GameObject& root = Build();
        EXPECT_EQ(Child(root, 0).ActiveSelf(), c.shown) << static_cast<int>(c.mode) << c.editor;
        EXPECT_EQ(Child(root, 1).ActiveSelf(), c.shown) << static_cast<int>(c.mode) << c.editor;
        // Children are indexed in the order they were parented, so this is root, then Canvas, then
        // Panel.
        EXPECT_EQ(Child(Child(root, 0), 0).ActiveSelf(), c.panelOpen) << static_cast<int>(c.mode);
        runtime.DestroyImmediate(root);
    }
}

} // namespace
