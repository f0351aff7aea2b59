// The game's words read on a phone in every look: drawn offscreen at a 390 x 693 window (a phone 390 CSS
// pixels wide at one device pixel each), every label a player is shown is at least 18 pixels high, and
// each of the hint, the swipe prompt, the level label and the coach's arrow and tip stands out from what
// is behind it by 3:1 or more (the contrast of their luminances), measured in the picture: its pixels are
// those that change when its text goes, compared with what is there without it.
#include "host/desktop/DesktopHost.hpp"

#include "game/LevelProgress.hpp"
#include "host/gl/DisplayError.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "support/RuntimeFixture.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Engine;

namespace {

constexpr int PhoneWidth = 390;
constexpr int PhoneHeight = 693;

float Channel(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(Color c)
{
    return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}

float Change(Color a, Color b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class TextContrastTest : public RuntimeTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        try {
            host = std::make_unique<DesktopHost>(PhoneWidth, PhoneHeight, "splitrail test", true);
        } catch (const DisplayError& error) {
            GTEST_SKIP() << "no offscreen GL 3.3 context here: " << error.what();
        }
        Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
        StoredSettings::DeleteAll();
        ASSERT_TRUE(SceneManager::LoadSceneList());
        // The first level of the group: the group's look.
        LevelProgress(GetParam() * 5).Store();
        ASSERT_TRUE(SceneManager::LoadSceneNow(0));
        host->Run(runtime, [] { return false; });
    }

    Text& Label(const std::string& path)
    {
        // Under the canvas, shown or hidden.
        Transform* found = scene().Find("Canvas")->transform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found->GetComponent<Text>();
    }

    /// The luminance contrast of the label's text against what is behind it, in the picture; 0 when it
    /// draws nothing.
    float Contrast(Text& label)
    {
        label.gameObject().SetActive(true);
        label.SetEnabled(true);
        host->RenderOnce(runtime);
        const Screenshot with = host->ReadPixels();
        label.SetEnabled(false);
        host->RenderOnce(runtime);
        const Screenshot without = host->ReadPixels();
        label.SetEnabled(true);
        struct Pixel {
            float change;
            float text;
            float behind;
        };
        std::vector<Pixel> changed;
        for (int y = 0; y < with.height; ++y) {
            for (int x = 0; x < with.width; ++x) {
                const float change = Change(with.At(x, y), without.At(x, y));
                if (change > 0.1f) {
                    changed.push_back({change, Luminance(with.At(x, y)), Luminance(without.At(x, y))});
                }
            }
        }
        if (changed.size() < 20) {
            return 0;
        }
        // The strokes' cores, not their smoothed edges or their shadow: the third that changed most.
        std::sort(changed.begin(), changed.end(),
                  [](const Pixel& a, const Pixel& b) { return a.change > b.change; });
        changed.resize(changed.size() / 3);
        float text = 0;
        float behind = 0;
        for (const Pixel& p : changed) {
            text += p.text;
            behind += p.behind;
        }
        text /= static_cast<float>(changed.size());
        behind /= static_cast<float>(changed.size());
        return (std::max(text, behind) + 0.05f) / (std::min(text, behind) + 0.05f);
    }

    std::unique_ptr<DesktopHost> host;
    AnalyticsRecorder analytics;
};

TEST_P(TextContrastTest, EveryLabelIsEighteenPixelsHighOnAPhone)
{
    GameObject* canvas = scene().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    const float scale = canvas->GetComponent<Canvas>()->ScaleFactor();
    std::vector<Text*> labels;
    canvas->GetComponentsInChildren(labels, true);
    ASSERT_FALSE(labels.empty());
    for (const Text* label : labels) {
        EXPECT_GE(label->fontSize * scale, 18.0f) << label->gameObject().Name();
    }
}

TEST_P(TextContrastTest, TheHintThePromptTheLevelAndTheCoachStandOutFromTheLooksGround)
{
    Label("SwipePrompt").text = "<b>Drag sideways</b> to match the gate";
    Label("Coach/Tip").text = "The gate shows your legs\n<b>Drag left</b> to close them";
    Label("Coach/Arrow").text = "<b>Drag right  \u00bb\u00bb</b>";
    for (const std::string path :
         {"InputPanel/Hint", "LevelNumber", "SwipePrompt", "Coach/Tip", "Coach/Arrow"}) {
        Text& label = Label(path);
        if (path == "SwipePrompt") {
            // Its box comes with the prompt.
            label.gameObject().GetComponent<Image>()->SetEnabled(true);
        }
        const float contrast = Contrast(label);
        EXPECT_GE(contrast, 3.0f) << path << " in group " << GetParam() + 1;
        label.gameObject().SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, TextContrastTest, ::testing::Range(0, 8));

} // namespace
