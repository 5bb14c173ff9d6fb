/*
 * Ties the eight solo event kinds to the puzzle and to their popups. One shared controller base
 * does the work, and a small template gives it a kind and a popup interface. A won level reaches
 * OnSessionEnded, where ScoreOf turns the result into items that go into the shared progress
 * record. A popup request from the event rule is heard by the controllers of all kinds, and the
 * one whose kind is running shows its popup and then answers the rule. The registrations at the
 * end put one view class behind all eight interfaces, each with its own popup controller.
 */
#include "game/features/events/solo/solo_event_variants.h"

#include "core/extensions/container_extensions.h"
#include "core/views/view_service.h"
#include "game/features/events/solo/solo_event_popups.h"
#include "game/features/events/solo/solo_event_rule.h"
#include "game/features/events/solo/solo_event_views.h"
#include "game/features/progress_system/event_progress.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/hooks.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game::Features::Events {

using ::Mahjong::API::SessionResult;
using ::Mahjong::API::SessionResultType;
using ::Mahjong::API::StageResult;

namespace {

// Picks the puzzle's score method for the kind. A kind without a case here scores 0, so a new kind
// that lacks one would run and show its popup but gather nothing.
int ScoreOf(EventId kind, ::Mahjong::API::ISoloBasicEventScoreService& scores, const SessionResult& result) {
    switch (kind) {
    case EventId::VadeziruRad:
        return scores.GetVadeziruRadScore(result);
    case EventId::RoziRadu:
        return scores.GetRoziRaduScore(result);
    case EventId::RidadeRoviv:
        return scores.GetRidadeRovivScore(result);
    case EventId::RodevuVeri:
        return scores.GetRodevuVeriScore(result);
    case EventId::RubberDuck:
        return scores.GetRubberDuckScore(result, false);
    case EventId::CarCollection:
        return scores.GetCarCollectionScore(result, false);
    case EventId::VovozeDivud:
        return scores.GetVovozeDivudScore(result);
    case EventId::ZurIvid:
        return scores.GetZurIvidScore(result);
    default:
        return 0;
    }
}

/// Ties one kind to the puzzle and to its popup: a won level adds the kind's items to the record, and the kind's popup
/// answers the rule's request while the kind runs.
class SoloEventControllerBase : public ::Mahjong::API::APIHookBase, public IInitializable, public IDisposable {
public:
    // The kind must have a row in SoloEventVariants: the lookup gives null for others, and the
    // result is dereferenced unchecked. The reference stays valid because the table is a constant
    // with static lifetime.
    explicit SoloEventControllerBase(EventId kind) : _variant(*FindSoloEventVariant(kind)) {}

    // Every kind's controller subscribes to the same request, so ShowPopup has to sort out whether
    // the request is meant for it.
    void Initialize() override {
        _eventRule->OnNeedShowEventPopup.Subscribe(this, &SoloEventControllerBase::ShowPopup);
    }
    void Dispose() override { EndSubscriptions(); }

    /// Items of an earlier level that were never shown are not shown any more; they stay in the score.
    Task<> OnStageReady(Ref<StageResult> result, CancellationToken) override {
        // Stage index 0 passes this test and index 1 or higher does not, so moving on to a later
        // stage of a level leaves the count alone.
        if (!_variant.ScoresByAttempt && result->StageIndex < 1)
            _soloBasicEventProgress->SetCollectedCount(0);
        return {};
    }

    // Counts a level only if this kind is the current one, the event is available, the level was
    // won and the kind's start popup has been shown. A win before that popup adds nothing.
    Task<> OnSessionEnded(Ref<SessionResult> result, CancellationToken) override {
        if (_soloBasicEventProgress->GetCurrentEventType() != _variant.Kind || !_eventRule->EventAvailable() ||
            result->ResultType != SessionResultType::Success || !_soloBasicEventProgress->IsStartedPopupShowed())
            return {};
        const int score = ScoreOf(_variant.Kind, *_soloBasicEventScoreService, *result);
        // The same figure goes to both places: a level worth 12 items adds 12 to the running score
        // and makes 12 the count still to be shown. The count is set rather than added to, so it
        // stands for the latest won level alone.
        _soloBasicEventProgress->AddScore(score);
        _soloBasicEventProgress->SetCollectedCount(score);
        return {};
    }

protected:
    virtual bool IsPopupShown() const = 0;
    virtual Task<> ShowKindPopup() = 0;

    Inject<Core::ViewSystem::IViewService> _viewService;

private:
    // Leaves without claiming when another kind is running, so that the request stays open for
    // that kind's controller. Once claimed, it shows the popup, waits for the showing to finish
    // and only then completes the rule's wait.
    Task<> ShowPopup() {
        if (_eventRule->RunningKind() != _variant.Kind || !_eventRule->EventAvailable())
            co_return;
        // A showing under way answers the rule when it ends.
        _eventRule->ClaimPopupRequest();
        // Tested after the claim, so a second request during a showing still counts as taken but
        // opens no second popup. The flag backs up the view service's answer for the whole length
        // of the awaited call.
        if (IsPopupShown() || _isProcessing)
            co_return;
        _isProcessing = true;
        // Clears the flag however the coroutine ends, an exception included. Without it a failed
        // showing would block this kind's popup for as long as the controller lives.
        const Finally done([this] { _isProcessing = false; });
        co_await ShowKindPopup();
        _eventRule->SetResultPopupCompletionSource();
    }

    const SoloEventVariant& _variant;
    bool _isProcessing = false;
    Inject<SoloBasicEventFlowRule> _eventRule;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<::Mahjong::API::ISoloBasicEventScoreService> _soloBasicEventScoreService;
};

// Supplies what the base cannot know: which popup interface to look up and show. The kind and the
// view must belong together, as nothing checks the pairing.
template <class TView, EventId Kind>
class SoloEventController final : public SoloEventControllerBase {
public:
    SoloEventController() : SoloEventControllerBase(Kind) {}

private:
    bool IsPopupShown() const override { return _viewService->template IsShown<TView>(); }
    Task<> ShowKindPopup() override { return _viewService->template Show<TView>(); }
};

}

/// One view serves every kind's popup; each kind's template gives it that kind's dress.
class SoloBasicEventPopupView final : public BaseSoloBasicEventPopupView,
                                      public IVadeziruRadEventPopupView,
                                      public IRoziRaduEventPopupView,
                                      public IRidadeRovivPopupVIew,
                                      public IRodevuVeriPopupView,
                                      public IRubberDuckEventPopupView,
                                      public ICarCollectionPopupView,
                                      public IVovozeDivudPopupView,
                                      public IZurIvidPopupView {
public:
    // This single override serves the Show of each inherited popup interface that declares it with
    // this signature, so whichever interface the popup is opened through, the same Present runs.
    Task<> Show(CancellationToken token = {}) override { return Present(std::move(token)); }
};

using VadeziruRadEventController = SoloEventController<IVadeziruRadEventPopupView, EventId::VadeziruRad>;
using RoziRaduEventController = SoloEventController<IRoziRaduEventPopupView, EventId::RoziRadu>;
using RidadeRovivEventController = SoloEventController<IRidadeRovivPopupVIew, EventId::RidadeRoviv>;
using RodevuVeriEventController = SoloEventController<IRodevuVeriPopupView, EventId::RodevuVeri>;
using RubberDuckEventController = SoloEventController<IRubberDuckEventPopupView, EventId::RubberDuck>;
using CarCollectionEventController = SoloEventController<ICarCollectionPopupView, EventId::CarCollection>;
using VovozeDivudEventController = SoloEventController<IVovozeDivudPopupView, EventId::VovozeDivud>;
using ZurIvidEventController = SoloEventController<IZurIvidPopupView, EventId::ZurIvid>;

using VadeziruRadEventPopupController = SoloEventPopupController<IVadeziruRadEventPopupView, EventId::VadeziruRad>;
using RoziRaduEventPopupController = SoloEventPopupController<IRoziRaduEventPopupView, EventId::RoziRadu>;
using RidadeRovivEventPopupController = SoloEventPopupController<IRidadeRovivPopupVIew, EventId::RidadeRoviv>;
using RodevuVeriEventPopupController = SoloEventPopupController<IRodevuVeriPopupView, EventId::RodevuVeri>;
using RubberDuckEventPopupController = SoloEventPopupController<IRubberDuckEventPopupView, EventId::RubberDuck>;
using CarCollectionEventPopupController = SoloEventPopupController<ICarCollectionPopupView, EventId::CarCollection>;
using VovozeDivudEventPopupController = SoloEventPopupController<IVovozeDivudPopupView, EventId::VovozeDivud>;
using ZurIvidEventPopupController = SoloEventPopupController<IZurIvidPopupView, EventId::ZurIvid>;

// The concrete view is registered once. Each interface below then gets the popup controller made
// for the same kind, so the interface and the controller in a line must match.
REGISTER_TYPE(SoloBasicEventPopupView);
REGISTER_VIEW(IVadeziruRadEventPopupView, Popup, VadeziruRadEventPopupController);
REGISTER_VIEW(IRoziRaduEventPopupView, Popup, RoziRaduEventPopupController);
REGISTER_VIEW(IRidadeRovivPopupVIew, Popup, RidadeRovivEventPopupController);
REGISTER_VIEW(IRodevuVeriPopupView, Popup, RodevuVeriEventPopupController);
REGISTER_VIEW(IRubberDuckEventPopupView, Popup, RubberDuckEventPopupController);
REGISTER_VIEW(ICarCollectionPopupView, Popup, CarCollectionEventPopupController);
REGISTER_VIEW(IVovozeDivudPopupView, Popup, VovozeDivudEventPopupController);
REGISTER_VIEW(IZurIvidPopupView, Popup, ZurIvidEventPopupController);

// Installs a controller for each kind, whichever is running, since ShowPopup and OnSessionEnded
// check the kind themselves. A new kind needs a line here as well as a table row, a ScoreOf case,
// a popup interface and its registration.
void InstallSoloEventKinds(Container& container) {
    InstallService<ZurIvidEventController>(container);
    InstallService<RodevuVeriEventController>(container);
    InstallService<VovozeDivudEventController>(container);
    InstallService<RidadeRovivEventController>(container);
    InstallService<RoziRaduEventController>(container);
    InstallService<RubberDuckEventController>(container);
    InstallService<VadeziruRadEventController>(container);
    InstallService<CarCollectionEventController>(container);
}

}
