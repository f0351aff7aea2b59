// The gates' figures as a player sees them in every look: drawn offscreen, the figure stands out from what
// is behind it and the three poses differ in shape, whatever the look's light and tint.
#include "game/LookSettings.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Sky.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"
#include "tests/host/desktop/OffscreenFixture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace Engine;

namespace {

/// WCAG's relative luminance of a colour as it leaves the framebuffer (sRGB).
float Luminance(Color c)
{
    const auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float Contrast(float a, float b)
{
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

class GateLookTest : public OffscreenTest {
protected:
    GateLookTest() { Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets"); }
    ~GateLookTest() override { Resources::SetAssetsDirectory({}); }

    /// The look's sky and its recoloured materials on the gate.
    void Dress(GameObject& gate, const LookSettings& look)
    {
        if (sky == nullptr) {
            sky = &GameObject::Create("Sky").AddComponent<Sky>();
        }
        sky->SetColors(look.sky);
        for (MeshRenderer* renderer : gate.GetComponentsInChildren<MeshRenderer>(true)) {
            Material* material = renderer->sharedMaterial();
            for (const LookSettings::Recolour& recolour : look.materials) {
                if (material && material->Name() == recolour.material) {
                    for (const auto& [property, colour] : recolour.colors) {
                        material->SetColor(property, colour);
                    }
                }
            }
        }
    }

    Sky* sky = nullptr;

    /// Draws the gate with and without its figure (body and legs; the board stays): the pixels that
    /// change are the figure's.
    struct Figure {
        std::vector<bool> mask;
        float figure = 0;
        float behind = 0;
        int pixels = 0;
    };
    Figure Look(GameObject& gate)
    {
        Transform* shape = gate.transform().Find("Panel/Figure");
        EXPECT_NE(shape, nullptr);
        std::vector<MeshRenderer*> parts;
        for (MeshRenderer* renderer : shape->gameObject().GetComponentsInChildren<MeshRenderer>()) {
            if (renderer->gameObject().Name() != "Board") {
                parts.push_back(renderer);
            }
        }
        const Screenshot with = Draw();
        for (MeshRenderer* part : parts) {
            part->SetEnabled(false);
        }
        const Screenshot without = Draw();
        for (MeshRenderer* part : parts) {
            part->SetEnabled(true);
        }
        Figure result;
        result.mask.resize(static_cast<std::size_t>(Width * Height));
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const Color a = with.At(x, y);
                const Color b = without.At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.15f) {
                    result.mask[static_cast<std::size_t>(y * Width + x)] = true;
                    result.figure += Luminance(a);
                    result.behind += Luminance(b);
                    ++result.pixels;
                }
            }
        }
        if (result.pixels > 0) {
            result.figure /= static_cast<float>(result.pixels);
            result.behind /= static_cast<float>(result.pixels);
        }
        return result;
    }
};

TEST_F(GateLookTest, InEveryLookTheFigureStandsOutAndThePosesDifferInShape)
{
    // Every look shipped.
    std::vector<std::string> looks;
    for (const auto& entry :
         std::filesystem::directory_iterator(SPLITRAIL_SOURCE_DIR "/assets/settings/looks")) {
        looks.push_back("settings/looks/" + entry.path().filename().string());
    }
    std::sort(looks.begin(), looks.end());
    ASSERT_GE(looks.size(), 4u);
    const std::array<const char*, 3> gates{"prefabs/GateClosed", "prefabs/GateNeutral", "prefabs/GateSpread"};
    // In front of the figure, which stands 2.75 up on its board.
    AddCamera({0, 2.75f, -3.4f}, {0, 2.75f, 0});
    for (const std::string& name : looks) {
        SCOPED_TRACE(name);
        const std::optional<LookSettings> look = LookSettings::Load(name);
        ASSERT_TRUE(look);
        std::vector<Figure> figures;
        for (const char* gateName : gates) {
            SCOPED_TRACE(gateName);
            const GameObject* prefab = SceneManager::LoadTemplate(gateName);
            ASSERT_NE(prefab, nullptr);
            GameObject& gate = Instantiate(*prefab);
            Dress(gate, *look);
            figures.push_back(Look(gate));
            const Figure& figure = figures.back();
            EXPECT_GT(figure.pixels, Width * Height / 20) << "the figure is drawn";
            EXPECT_GE(Contrast(figure.figure, figure.behind), 3.0f)
                << "figure " << figure.figure << " against " << figure.behind;
            gate.SetActive(false);
        }
        // Shapes apart: of the pixels either pose covers, at least a fifth only one does.
        for (std::size_t a = 0; a < figures.size(); ++a) {
            for (std::size_t b = a + 1; b < figures.size(); ++b) {
                int either = 0;
                int one = 0;
                for (std::size_t i = 0; i < figures[a].mask.size(); ++i) {
                    either += figures[a].mask[i] || figures[b].mask[i];
                    one += figures[a].mask[i] != figures[b].mask[i];
                }
                EXPECT_GE(one * 5, either) << gates[a] << " and " << gates[b] << " look alike";
            }
        }
    }
}

} // namespace
