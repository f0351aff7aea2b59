/*
 * Fills the Text beside it once, at start, so a win's stored advance leaves the shown number
 * alone.
 */
#include "game/LevelLabel.hpp"

#include "game/LevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/ui/Text.hpp"

SPLITRAIL_COMPONENT(LevelLabel)

void LevelLabel::Start()
{
    if (auto* label = GetComponent<Engine::Text>()) {
        label->text = "<b>Level " + LevelProgress::Stored().LevelText() + "</b>";
    }
}
