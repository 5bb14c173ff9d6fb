/*
 * Boots the game and drives its shell views as a player would: curtains, system popups, the screen
 * fade, the tutorial overlay and the chapter title. A typical test shows a view and keeps the task
 * it returns, moves time on through the driver, then checks the screen, the view's input object
 * and whether the task has ended. Time passes in the driver's waits, so where a wait stands
 * between two checks is part of what is tested.
 */
#include "core/views/view_config.h"
#include "core/views/view_holder.h"
#include "engine/ui/graphic.h"
#include "game/components/chapter_title/chapter_title.h"
#include "game/components/curtains/scene_transition.h"
#include "game/components/tutorial_overlay/hand_with_tooltip.h"
#include "game/popups/fake_ads/fake_ads_popup.h"
#include "game/popups/loader_overlay/loader_overlay_popup.h"
#include "game/popups/no_connection/no_connection_popup.h"
#include "game/popups/save_read_only/save_read_only_popup.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "game/popups/update/update_popup.h"
#include "platform/desktop/desktop_device.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {
namespace {

using namespace Components;
using namespace Popups;
using Core::Data::CurtainType;

class ShellViews : public ShellScenario {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from its own boot.
    void SetUp() override { BootToGameState(); }

    // Counts from this call, not from the task's start: a task already under way gives only the
    // time it has left. The clock is read around whole frames, so callers compare with a
    // tolerance.
    double SecondsUntil(const Task<>& task) {
        double start = FrameTime::Now();
        Await("a task", [&] { return task.IsDone(); });
        task.Result();
        return FrameTime::Now() - start;
    }
    void TapAndSettle(std::string_view path) {
        _driver->Tap(path);
        _driver->Wait(1);
    }
    static float AlphaOf(std::string_view path) { return Scenes::Find(path)->GetComponent<Image>()->Color.A; }
    // Needs a curtain in the scene: it reads the first image under the first curtain found, so
    // call it only while one is up.
    static float CoverAlpha() {
        return Scenes::FindFirst<ICurtain>().As<Component>()->GetComponentInChildren<Image>()->Color.A;
    }
};

TEST_F(ShellViews, EveryListedViewIsRegistered) {
    for (const Ref<ViewList>& list : Assets::LoadAll<ViewList>()) {
        for (const ViewTemplateData& view : list->Views) {
            auto isIt = [&](const ViewTypeAttribute& attribute) {
                return attribute.Interface.IsNamed(view.ViewTypeName);
            };
            // Exactly one match is wanted: 0 means that a listed name has no registered interface,
            // 2 that two registrations claim it.
            EXPECT_EQ(std::ranges::count_if(ViewTypeAttribute::All(), isIt), 1) << view.ViewTypeName;
        }
    }
}

TEST_F(ShellViews, ABlackFadeCoversAndUncoversInHalfASecondEach) {
    Ref<CurtainScope> curtain = Resolve<ICurtainFactory>()->MakeCurtain(CurtainType::BlackFade);
    EXPECT_NEAR(SecondsUntil(curtain->FadeIn()), 0.5, 0.04);
    EXPECT_EQ(CoverAlpha(), 1);
    // The scope is disposed before the clock starts, so the half second measured next is the
    // uncovering alone.
    curtain->Dispose();
    EXPECT_NEAR(SecondsUntil(curtain->AwaitFadeOut()), 0.5, 0.04);
    EXPECT_FALSE(Scenes::FindFirst<ICurtain>());
}

TEST_F(ShellViews, EveryCurtainIsClosedWhileTheSceneChangesAndGoneAfterwards) {
    // Skips the enum's first value by position, so the order of the enumerators matters here. A
    // type added after it is covered without a change.
    for (CurtainType type : EnumValues<CurtainType>() | std::views::drop(1)) {
        SCOPED_TRACE(ToString(type));
        std::vector<float> cover;
        auto measure = [&] {
            cover.push_back(CoverAlpha());
            return Task<>();
        };
        // The same callback fills both hooks of the transition. Two readings of 1 show that each
        // hook ran once, and under a full cover.
        SecondsUntil(Resolve<ISceneTransition>()->ToScene("GameScene", type, measure, measure));
        EXPECT_THAT(cover, testing::ElementsAre(1, 1));
        _driver->RunFrames(2);
        EXPECT_FALSE(Scenes::FindFirst<ICurtain>());
    }
}

TEST_F(ShellViews, ALoopingNoConnectionPopupLetsARetryThroughOnlyOnceOnline) {
    SetOnline(false);
    auto input = Make<NoConnectionPopupViewInput>(false, true);
    int retries = 0;
    Resolve<SignalBus>()->Subscribe<NoConnectionSignals::TryAgain>(input.Get(), [&] { ++retries; });
    Task<> show = Views()->Show<INoConnectionPopupView>(input);
    _driver->Wait(1);

    TapAndSettle("NoConnectionPopup/Apply");
    EXPECT_TRUE(IsShown("INoConnectionPopupView"));
    SetOnline(true);
    // A plain tap, without the second that TapAndSettle adds: that second could let the closing
    // clip end, and the next check needs the task still pending.
    _driver->Tap("NoConnectionPopup/Apply");
    EXPECT_FALSE(show.IsDone()) << "its clip is still playing";
    SecondsUntil(show);
    EXPECT_TRUE(input->IsPressedApply);
    // The signal goes out on each tap, offline too: one refused try and one that closes the popup
    // make 2.
    EXPECT_EQ(retries, 2);
}

TEST_F(ShellViews, AnUpdatePopupOpensTheStoreAndABlockerNeverCloses) {
    Task<> optional = Views()->Show<IUpdatePopupView>(Make<UpdatePopupViewInput>(false));
    _driver->Wait(1);
    TapAndSettle("UpdatePopup/Close");
    EXPECT_TRUE(optional.IsDone());

    Task<> blocker = Views()->Show<IUpdatePopupView>(Make<UpdatePopupViewInput>(true));
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("UpdatePopup/Close"));
    // A tap near the corner, away from the buttons, must not dismiss the blocker either.
    _driver->TapAt({20, 20});
    _driver->Wait(1);
    TapAndSettle("UpdatePopup/Update");
    EXPECT_FALSE(blocker.IsDone());
    // One link in all: closing the optional popup opened none, and the blocker's Update button
    // opened one.
    EXPECT_THAT(Resolve<Platform::DesktopLinkOpener>()->Opened, testing::SizeIs(1));
}

TEST_F(ShellViews, TwoOpenersOfTheBlockingUpdatePopupShareOne) {
    // As at the start, where the save's comparison with the server and the sign-in both learn that the game is too old.
    Task<> first = Resolve<UpdateBlocker>()->Block();
    Task<> second = Resolve<UpdateBlocker>()->Block();
    _driver->Wait(1);
    EXPECT_THAT(FindAllVisible("UpdatePopup/Update"), testing::SizeIs(1));
    TapAndSettle("UpdatePopup/Update");
    EXPECT_FALSE(first.IsDone());
    EXPECT_FALSE(second.IsDone());
}

TEST_F(ShellViews, ThePlaceholderAdvertisementRunsItsTimeOrIsCancelled) {
    auto input = Make<FakeAdsInput>();
    Task<> interstitial = Views()->Show<IFakeAdsPopupView>(input);
    // No frame is run after Show, so the caption must already be set when Show returns.
    EXPECT_EQ(TextOf("FakeAdsPopup/Caption"), "Interstitial Ads");
    EXPECT_FALSE(IsVisible("FakeAdsPopup/Cancel"));
    EXPECT_NEAR(SecondsUntil(interstitial), 1, 0.04);
    EXPECT_TRUE(input->Result);

    input->IsRewarded = true;
    Task<> watched = Views()->Show<IFakeAdsPopupView>(input);
    EXPECT_EQ(TextOf("FakeAdsPopup/Caption"), "Rewarded Ads ");
    EXPECT_NEAR(SecondsUntil(watched), 2, 0.04);
    EXPECT_TRUE(input->Result);

    Task<> cancelled = Views()->Show<IFakeAdsPopupView>(input);
    _driver->Wait(1);
    _driver->Tap("FakeAdsPopup/Cancel");
    EXPECT_TRUE(cancelled.IsDone());
    // The rewarded run lasts 2 seconds and was cancelled after 1. Waiting 2 more goes past its
    // end, so a countdown that outlived the cancel would show up. The input still held true from
    // the watched run, so false proves that the cancel wrote it.
    _driver->Wait(2);
    EXPECT_FALSE(input->Result);
}

TEST_F(ShellViews, TheLoaderOverlayBlocksThePopupsUntilOneHideRemovesIt) {
    // The update popup stands over the loaders, which it may meet at the start.
    Views()->Show<ISaveReadOnlyPopupView>(Make<SaveReadOnlyPopupViewInput>());
    Views()->Show<ILoaderOverlayView>();
    // Shows are not counted: after two of them, the single hide below must free the popup
    // underneath.
    Views()->Show<ILoaderOverlayView>();
    _driver->Wait(1);
    EXPECT_ANY_THROW(_driver->Tap("SaveReadOnlyPopup/Close"));
    Views()->HideView<ILoaderOverlayView>();
    _driver->RunFrames(1);
    EXPECT_NO_THROW(_driver->Tap("SaveReadOnlyPopup/Close"));
}

TEST_F(ShellViews, AFadeShownWhileItClearsStaysDark) {
    EXPECT_NEAR(SecondsUntil(Views()->Show<IScreenFadePopup>(Make<ScreenFadePopupInput>(0.2f, 0.f, 0.5f))), 0.2, 0.04);
    // The hide is deliberately not awaited, so the next show arrives while the fade is clearing. A
    // clear that ran on to its end would leave the alpha at 0 instead of 0.85.
    Views()->HideView<IScreenFadePopup>();
    Views()->Show<IScreenFadePopup>(Make<ScreenFadePopupInput>());
    _driver->Wait(1);
    EXPECT_FLOAT_EQ(AlphaOf("ScreenFade"), 0.85f);
    EXPECT_TRUE(IsShown("IScreenFadePopup"));

    SecondsUntil(Views()->HideView<IScreenFadePopup>());
    EXPECT_EQ(AlphaOf("ScreenFade"), 0);
    // The node stays in the scene after the hide, so its transparent image must stop catching taps
    // or it would block what lies under it.
    EXPECT_FALSE(Scenes::Find("ScreenFade")->GetComponent<Image>()->BlocksTaps);
}

TEST_F(ShellViews, TheTutorialOverlayPointsAndGoes) {
    auto overlay = Make<HandWithTooltip>();
    SecondsUntil(overlay->Initialize(Views(), true, true, {300, 700, 0}, "Tap here", 0.75f, 0));
    _driver->RunFrames(1);
    EXPECT_EQ(TextOf("TutorialText"), "Tap here");
    // The text's height is given as a share of the layout: 0.75 of 1920 is 1440. The hand takes
    // its x of 300 directly.
    EXPECT_NEAR(Scenes::Find("TutorialText")->Position().y, 1440, 1);
    EXPECT_NEAR(Scenes::Find("TutorialHand")->Position().x, 300, 1);
    overlay->Dispose();
    _driver->RunFrames(1);
    EXPECT_TRUE(Resolve<IViewHolder>()->Overlay()->Children().empty());
}

TEST_F(ShellViews, AChapterTitleWaitsForATap) {
    auto message = Make<ChapterMessage>();
    message->Chapter = 3;
    message->Name = "ui/chapter/02";
    auto title = Template::Load("shell/chapter_title")
                     .Instantiate<ITitleView>(Resolve<IViewHolder>()->Overlay(), InnermostContainer());
    Task<> show = title->Show(message, {});
    _driver->Wait(3);
    EXPECT_EQ(TextOf("ChapterTitle/Number"), "Chapter 3");
    EXPECT_FALSE(show.IsDone());
    _driver->Tap("ChapterTitle");
    // Timed from the tap, not from the show 3 seconds earlier, so this is the length of the
    // closing alone.
    EXPECT_GT(SecondsUntil(show), 0.2);
    // The handle turns false once the view it points to is destroyed.
    EXPECT_FALSE(title);
}

TEST_F(ShellViews, AChapterTitleGoesWhenItsStageIsLeftUnderIt) {
    auto title = Template::Load("shell/chapter_title")
                     .Instantiate<ITitleView>(Resolve<IViewHolder>()->Overlay(), InnermostContainer());
    CancellationSource leaving;
    Task<> show = title->Show(Make<ChapterMessage>(), leaving.Token());
    _driver->Wait(1);
    leaving.Cancel();
    _driver->RunFrames(1);
    // One frame after the cancel, the task must end as cancelled rather than completed, and the
    // view be gone without a tap.
    EXPECT_EQ(show.Status(), TaskStatus::Cancelled);
    EXPECT_FALSE(title);
}

}
}
