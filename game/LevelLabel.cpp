#include "game/LevelLabel.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Text.hpp"

#include <string>

SPLITRAIL_COMPONENT(LevelLabel)

void LevelLabel::Start()
{
    if (auto* label = GetComponent<Engine::Text>()) {
        label->text = "<b>Level " +
                      std::to_string(static_cast<long long>(Engine::StoredSettings::GetInt("Level")) + 1) +
                      "</b>";
    }
}
