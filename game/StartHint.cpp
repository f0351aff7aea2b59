#include "game/StartHint.hpp"

#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(StartHint)

void StartHint::Start()
{
    panel = &Kelvane::InputPanel::Instance();
    panel->OnPointerDownEvent.AddListener({this, &StartHint::Hide});
}

void StartHint::Hide()
{
    panel->OnPointerDownEvent.RemoveListener({this, &StartHint::Hide});
    gameObject().SetActive(false);
}

void StartHint::OnDestroy()
{
    // The panel may go first when the scene is torn down: only unsubscribe from one that still lives.
    if (panel) {
        panel->OnPointerDownEvent.RemoveListener({this, &StartHint::Hide});
    }
}
