// Shape: a gate on the track that demands one leg position (`type`). On a match it plays its acceptance:
// collider off, figure hidden, pipe tweened green and grown to twice the figure's scale, then the whole
// gate is destroyed when the growth ends (0.33 s). A mismatch is the runner's business (it flashes red).
// What both effects need is made on the gate's first frame, so passing or flashing it in play allocates
// nothing.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"

class Shape final : public Engine::Behaviour {
public:
    /// The leg position the gate demands.
    int type = 0;
    /// The gate's visible figure; its parent carries the collider the legs touch.
    Engine::Ref<Engine::Transform> shape;
    /// The gate's pipe, which turns green and grows on acceptance.
    Engine::Ref<Engine::Transform> pipe;

    template <class V> void Reflect(V& v)
    {
        v("type", type);
        v("shape", shape);
        v("pipe", pipe);
        v.Transient("rejections", rejections_);
    }

    void Accepted();
    /// The runner's note that the gate threw it back; the help for a stuck player counts them.
    void Rejected() { ++rejections_; }
    /// Throw-backs at this gate so far.
    int Rejections() const { return rejections_; }

protected:
    void Start() override;

private:
    int rejections_ = 0;
};
