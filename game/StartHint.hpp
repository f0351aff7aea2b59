// StartHint: the "tap to start" label of scene 0; it hides itself at the first press on the input panel,
// so only the track is left to look at once the level runs.
#pragma once

#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"

class StartHint : public Engine::Behaviour {
public:
    template <class V> void Reflect(V& v) { v.Transient("panel", panel); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Hide();
    Engine::Ref<Kelvane::InputPanel> panel;
};
