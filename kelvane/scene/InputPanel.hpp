/// @file
/// InputPanel: the full-screen touch surface, a scene singleton on a UI object whose image catches the
/// pointer. Each drag, press, release and exit becomes three scene events: a scaled vector (factor
/// 1536 / screen width on both axes, read at every notification), a payload-free event (press, release,
/// exit) and the full pointer event data, unscaled. Disabling its image stops it catching the pointer.
#pragma once

#include "kelvane/attributes/CustomHeaderAttribute.hpp"
#include "kelvane/scene/InputEvents.hpp"
#include "kelvane/scene/MonoSingleton.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/EventHandlers.hpp"
#include "platform/ui/Image.hpp"

namespace Kelvane {

/// The full-screen touch surface that turns pointer notifications into scene events.
class InputPanel : public MonoSingleton<InputPanel>,
                   public Engine::IDragHandler,
                   public Engine::IPointerDownHandler,
                   public Engine::IPointerUpHandler,
                   public Engine::IPointerExitHandler {
public:
    /// Each drag, with the unscaled pointer event data.
    PointerEventDataEvent OnDragFullInfo;
    /// Each press, with the unscaled pointer event data.
    PointerEventDataEvent OnPointerDownFullInfo;
    /// Each release, with the unscaled pointer event data.
    PointerEventDataEvent OnPointerUpFullInfo;
    /// Each exit, with the unscaled pointer event data.
    PointerEventDataEvent OnPointerExitFullInfo;
    /// Each drag's movement since the last notification, scaled by 1536 / screen width.
    PositionEvent OnDragDelta;
    /// Each drag's pointer position, scaled by 1536 / screen width.
    PositionEvent OnDragPosition;
    /// Each press's pointer position, scaled by 1536 / screen width.
    PositionEvent OnPointDownPosition;
    /// Each release's pointer position, scaled by 1536 / screen width.
    PositionEvent OnPointerUpPosition;
    /// Each exit's pointer position, scaled by 1536 / screen width.
    PositionEvent OnPointerExitPosition;
    /// Each press, without payload.
    EmptyEvent OnPointerDownEvent;
    /// Each release, without payload.
    EmptyEvent OnPointerUpEvent;
    /// Each exit, without payload.
    EmptyEvent OnPointerExitEvent;

    /// The screen's width in scaled units, whatever its pixels, so drags mean the same on every phone.
    static constexpr float ScaledScreenWidth = 1536.0f;

    /// Lists the serialised events and the methods scene data may call.
    template <class V> void Reflect(V& v)
    {
        v("OnDragFullInfo", OnDragFullInfo);
        v("OnPointerDownFullInfo", OnPointerDownFullInfo);
        v("OnPointerUpFullInfo", OnPointerUpFullInfo);
        v("OnPointerExitFullInfo", OnPointerExitFullInfo);
        v("OnDragDelta", OnDragDelta);
        v("OnDragPosition", OnDragPosition);
        v("OnPointDownPosition", OnPointDownPosition);
        v("OnPointerUpPosition", OnPointerUpPosition);
        v("OnPointerExitPosition", OnPointerExitPosition);
        v("OnPointerDownEvent", OnPointerDownEvent);
        v("OnPointerUpEvent", OnPointerUpEvent);
        v("OnPointerExitEvent", OnPointerExitEvent);
        v.Transient("inputImage", inputImage);
        Engine::TransientBases<Engine::IDragHandler, Engine::IPointerDownHandler, Engine::IPointerUpHandler,
                               Engine::IPointerExitHandler>(v, *this);
        v.Method("Enable", &InputPanel::Enable);
        v.Method("Disable", &InputPanel::Disable);
    }

    /// Editor headings over the event groups.
    template <class V> static void Markers(V&& mark)
    {
        mark("OnDragFullInfo", CustomHeaderAttribute("Full Info Events", true));
        mark("OnDragDelta", CustomHeaderAttribute("Delta Event", true));
        mark("OnDragPosition", CustomHeaderAttribute("Position Events", true));
        mark("OnPointerDownEvent", CustomHeaderAttribute("Pointer Events", true));
    }

    /// The panel catches the pointer again.
    void Enable();
    /// The panel stops catching the pointer: none of its events is raised until Enable.
    void Disable();

    /// Raises the three drag events.
    void OnDrag(Engine::PointerEventData& eventData) override;
    /// Raises the three press events.
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    /// Raises the three release events.
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    /// Raises the three exit events.
    void OnPointerExit(Engine::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Image> inputImage;
};

} // namespace Kelvane
