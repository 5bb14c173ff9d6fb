/*
 * The tests build pieces of interface from small JSON layouts, let game time pass where needed,
 * and read the scale, text, rectangle or callbacks that result. Events write into counters or
 * strings, so the number and the order of calls can both be compared. The PlaybackTest cases start
 * from the same layout of clips and tweeners, built afresh for each. Waits fall clearly before or
 * after a change, so altering a duration in a layout means working out the waits again.
 */
#include "core/services/localization.h"
#include "core/text_animator/text_animator.h"
#include "core/ui/info_panel_tutorial.h"
#include "core/ui/pressable_button.h"
#include "core/ui/ui_tweener.h"
#include "core/utilities/observable_timer.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "platform/platform_installer.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Core::UiKit {
namespace {

using UiComponentsTest = EngineFixture;

TEST_F(UiComponentsTest, AHeldButtonSinksAndReportsAfterItsClick) {
    const Handle<Node> node = BuildInCanvas(R"({"size": 200, "PressableButtonComponent": {}})");
    const auto button = node->GetComponent<PressableButtonComponent>();
    std::string heard;
    button->OnPointerClicked.Subscribe(button.Get(), [&] { heard += "pointer "; });
    // The click is subscribed second but must be heard first, so the order comes from the button
    // and not from the subscriptions.
    button->OnClick.Subscribe(button.Get(), [&] { heard += "click "; });

    Press({540, 960});
    Wait(0.2);
    // At 0.2 seconds the button must still be sinking; 0.1 later it has landed.
    EXPECT_GT(node->LocalScale().x, 0.901f);
    Wait(0.1);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 0.9f);
    Release();
    Wait(0.3);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1);
    EXPECT_EQ(heard, "click pointer ");
}

TEST_F(UiComponentsTest, TheSupportButtonSpeaksTheDevicesLanguageOrEnglish) {
    using enum Platform::SystemLanguage;
    const Ref<Platform::PlatformSettings> settings = Platform::PlatformSettings::Load();
    settings->Isolate();
    Platform::PlatformInstaller::Install(*Container::CreateRoot(), settings);
    for (const auto& [language, caption] : {std::pair(Ukrainian, "підтримка"), std::pair(Polish, "support")}) {
        // The language is set before the button is built, and each language gets a new button.
        // Polish falls back to the English caption.
        settings->Language = language;
        EXPECT_EQ(BuildInCanvas(R"({"template": "ui/kit/support_button"})")->GetComponentInChildren<Text>()->GetText(),
                  caption);
    }
}

TEST_F(UiComponentsTest, APulseGoesThereAndBackAndLeavesTheSizeAsItWas) {
    const Handle<Node> node = BuildInCanvas(R"({"PingPongScale": {}})");
    Wait(1);
    EXPECT_NEAR(node->LocalScale().x, 1.08f, 0.005f);
    Wait(1);
    EXPECT_NEAR(node->LocalScale().x, 1, 0.001f);
    Wait(0.9);
    // This comes 2.9 seconds in, near the top of the second pulse, so switching off has to restore
    // the size and cannot pass by luck.
    node->SetActive(false);
    Wait(0.2);
    EXPECT_EQ(node->LocalScale().x, 1);
}

TEST_F(UiComponentsTest, AClampedElementNarrowsOnAWideScreenOnly) {
    const Handle<Node> node = BuildInCanvas(R"({"anchor": "stretch", "ClampAspectRatio": {}})");
    Screen::SetSize({2048, 1536});
    RunFrames();
    // The limit is three quarters of the height: 1536 * 0.75 = 1152, and the 896 left over is
    // split into 448 on each side. 1080 by 1920 has a ratio of 0.5625, below the limit, and keeps
    // its full width.
    EXPECT_NEAR(node->WorldRect().Width, 1152, 0.1f);
    EXPECT_NEAR(node->WorldRect().X, 448, 0.1f);
    Screen::SetSize({1080, 1920});
    RunFrames();
    EXPECT_EQ(node->WorldRect().Width, 1080);
}

struct UnitLetters : Services::ILocalization {
    // A key ending in "/hours" gives "h". Without a slash, npos + 1 wraps to 0 and the key's first
    // letter is taken. There must be a character at that place.
    std::string Localize(std::string_view key) const override { return {key[key.rfind('/') + 1]}; }
    Platform::SystemLanguage GetLanguageEnum() const override { return Platform::SystemLanguage::English; }
};

TEST_F(UiComponentsTest, ACountdownShowsTwoUnitsAndExpiresOnce) {
    const Handle<Node> node = BuildInCanvas(R"({"template": "ui/kit/timer"})");
    const auto timer = node->GetComponent<Game::Utilities::ObservableTimer>();
    const Handle<Text> label = node->GetComponentInChildren<Text>();
    const Ref<UnitLetters> units = Make<UnitLetters>();
    int expiries = 0;
    timer->OnTimerExpired.Subscribe(timer.Get(), [&] { ++expiries; });

    timer->Setup(TimeSpan(1, 5, 0), units);
    EXPECT_THAT(label->GetText(), testing::MatchesRegex("01.*h.*05.*m.*"));
    // It reads the game's time, which the frames move on.
    Wait(59);
    // 1:04:01 is left, and the odd second does not round the minutes up.
    EXPECT_THAT(label->GetText(), testing::MatchesRegex("01.*h.*04.*m.*"));

    timer->Setup(TimeSpan(0, 0, 1), units);
    // This replaces the one-second countdown, which would otherwise expire during the next wait.
    // The negative span does not expire at once either, but between 2.5 and 5.5 seconds from here.
    timer->Setup(TimeSpan(0, 0, -3), units);
    Wait(2.5);
    EXPECT_EQ(expiries, 0);
    Wait(3);
    EXPECT_EQ(expiries, 1);
    EXPECT_THAT(label->GetText(), testing::MatchesRegex("00.*m.*00.*s.*"));
}

TEST_F(UiComponentsTest, AHeadlineComesInLetterByLetterWithoutCountingSpaces) {
    const Handle<Node> node = BuildInCanvas(R"({"template": "ui/kit/headline", "Text": {"text": "HH HHH"},
        "TextAnimatorController": {"delay": 0.1, "animationDuration": 0.5, "warp": null},
        "TextTransformModifier": {"scaleCurve": "Linear"}})");
    auto widthOf = [&](int index) {
        const auto& corners = node->GetComponent<Text>()->Layout().Characters[index].Corners;
        return corners[2].x - corners[0].x;
    };
    Wait(1.1);
    const float whole = widthOf(0);
    // Switching the node off and on starts the animation again from the first letter.
    node->SetActive(false);
    node->SetActive(true);
    Wait(0.3);
    // Letters start 0.1 seconds apart and grow for 0.5. After 0.3 the second is at (0.3 - 0.1) /
    // 0.5 = 0.4. Index 3 is the third letter, since the space takes no turn, and is at (0.3 - 0.2)
    // / 0.5 = 0.2; counting the space would leave it at 0. Index 5 starts only at 0.4.
    EXPECT_NEAR(widthOf(1) / whole, 0.4f, 0.01f);
    EXPECT_NEAR(widthOf(3) / whole, 0.2f, 0.01f);
    EXPECT_EQ(widthOf(5), 0);
}

class PlaybackTest : public EngineFixture {
protected:
    PlayState Recorder(std::string name) {
        // The name is captured by value because the callback is called after this method has
        // returned.
        return PlayState::Unowned([this, name](int change) { _heard += name + (change > 0 ? "+" : "-"); });
    }

    Handle<Node> _node = BuildInCanvas(R"({"CanvasGroup": {},
        "Animation": {"PlayOnAwake": false, "Clips": {"short": {"tracks": {"x": [[0, 0], [0.2, 10]]}},
                                                      "long": {"tracks": {"x": [[0, 0], [1, 20]]}}}},
        "UiAnimationComponent": {"animClipTypes": [{"index": 1, "animType": "Show"}]},
        "UiTweenerComponent": {"tweeners": ["Fade", "Spin"]},
        "children": [
            {"name": "Fade", "UiTweener": {"animType": "Show", "animTweenObjs": [
                {"tweenAnimType": "CanvasGroup", "rect": "..", "changeInteractable": true, "time": 0.5}]}},
            {"name": "Spin", "UiTweener": {"animTweenObjs": [{"rect": ".", "endValue": [0, 0, 720], "time": 0.5}]}}]})");
    // Members are initialised in the order they are declared, so _node has to stay above the two
    // handles taken from it.
    Handle<UiAnimationComponent> _clips = _node->GetComponent<UiAnimationComponent>();
    Handle<UiTweenerComponent> _tweens = _node->GetComponent<UiTweenerComponent>();
    std::string _heard;
};

TEST_F(PlaybackTest, EachClipReportsItsEndOnceAlsoWhenInterruptedOrQueued) {
    _clips->PlayByIndex(1, Recorder("a"));
    Wait(0.1);
    _clips->PlayQueue(Recorder("b"));
    _clips->PlayByIndex(2, Recorder("c"));
    Wait(1);
    EXPECT_EQ(_heard, "a+b+a-c+");
    Wait(0.4);
    EXPECT_EQ(_heard, "a+b+a-c+b-");
    // 20 is the last key of "long"; "short" would leave the node at 10.
    EXPECT_EQ(_node->AnchoredPosition().x, 20);
}

TEST_F(PlaybackTest, ATriggerEndsOnceAfterItsSlowestListener) {
    const auto done = Callback<>::Unowned([this] { _heard += "done "; });
    UiAnimEventHandler::Invoke({{_tweens}}, AnimType::Hide, done);
    // With nothing to play for Hide, the trigger ends inside the call, before any frame. The
    // exchange also empties the record for the next check.
    EXPECT_EQ(std::exchange(_heard, ""), "done ");

    UiAnimEventHandler::Invoke({{_tweens, _clips}}, AnimType::Show, done);
    EXPECT_FALSE(_node->GetComponent<CanvasGroup>()->Interactable);
    Wait(0.8);
    EXPECT_TRUE(_node->GetComponent<CanvasGroup>()->Interactable);
    // The half-second fade is over and the group takes input again, but the one-second clip is
    // still running and holds the trigger back.
    EXPECT_EQ(_heard, "");
    Wait(0.4);
    EXPECT_EQ(_heard, "done ");
}

TEST_F(PlaybackTest, QueuedTweenersPlayInTurn) {
    _tweens->PlayQueue(Recorder("q"));
    Wait(0.4);
    // Fade has the first half second to itself. Both are over after 1.0, and the queue as a whole
    // reports one start and one end.
    EXPECT_EQ(_node->Find("Spin")->LocalAngle(), 0);
    Wait(0.8);
    EXPECT_EQ(_node->Find("Spin")->LocalAngle(), 720);
    EXPECT_EQ(_heard, "q+q-");
}

TEST_F(UiComponentsTest, AnInfoPanelPassesItsStepsOnceOrEndsAsCancelled) {
    const char* text = R"({"InfoPanelTutorialView": {"stepObjects": ["A", "B"], "continueText": "Continue",
        "background": "Back", "header": "Header"}, "children": [{"name": "Back", "Image": {}}, {"name": "Header"},
        {"name": "A", "InfoPanelTutorialStep": {}}, {"name": "B", "InfoPanelTutorialStep": {}}, {"name": "Continue"}]})";
    const Handle<Node> node = BuildInCanvas(text);
    const auto panel = node->GetComponent<InfoPanelTutorialView>();
    panel->Show(1.2f, true, false);
    // A second Show while the panel is already showing returns a finished task instead of starting
    // the steps again.
    EXPECT_TRUE(panel->Show().IsDone());
    Wait(0.7);
    EXPECT_EQ(node->Find("A")->LocalScale().x, 1);
    EXPECT_FALSE(node->Find("B")->IsActive());
    Wait(1.1);
    EXPECT_FALSE(panel->IsLastStepPassed());
    Wait(0.2);
    EXPECT_TRUE(panel->IsLastStepPassed());
    EXPECT_EQ(node->GetComponentInChildren<Image>()->Color.A, 0);

    const Handle<Node> second = BuildInCanvas(text);
    const Task<> showing = second->GetComponent<InfoPanelTutorialView>()->Show();
    Wait(1);
    // Destroying the panel halfway must cancel the task, or whoever awaits it would wait for ever.
    second->Destroy();
    RunFrames(2);
    EXPECT_EQ(showing.Status(), TaskStatus::Cancelled);
}

}
}
