#include "core/extensions/container_extensions.h"
#include "core/views/view_service.h"
#include "game/features/events/solo/solo_event_rule.h"
#include "game/features/events/solo/solo_event_views.h"
#include "game/features/progress_system/event_progress.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/hooks.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game::Features::Events {

using Core::Data::EventId;
using ::Mahjong::API::SessionResult;
using ::Mahjong::API::SessionResultType;
using ::Mahjong::API::StageResult;

namespace {

/// Ties the running kind to the puzzle and to its popup: a won level adds the kind's items to the record, and the
/// popup answers the rule's request while the kind runs.
class SoloEventController final : public ::Mahjong::API::APIHookBase, public IInitializable, public IDisposable {
public:
    void Initialize() override { _eventRule->OnNeedShowEventPopup.Subscribe(this, &SoloEventController::ShowPopup); }
    void Dispose() override { EndSubscriptions(); }

    /// Items of an earlier level that were never shown are not shown any more; they stay in the score.
    Task<> OnStageReady(Ref<StageResult> result, CancellationToken) override {
        const EventConfig* kind = _kinds->Find(_soloBasicEventProgress->GetCurrentEventType());
        if (kind && !kind->ScoresByAttempt() && result->StageIndex < 1)
            _soloBasicEventProgress->SetCollectedCount(0);
        return {};
    }

    Task<> OnSessionEnded(Ref<SessionResult> result, CancellationToken) override {
        const EventId kind = _soloBasicEventProgress->GetCurrentEventType();
        if (!_kinds->Find(kind) || !_eventRule->EventAvailable() || result->ResultType != SessionResultType::Success ||
            !_soloBasicEventProgress->IsStartedPopupShown())
            return {};
        const int score = _soloBasicEventScoreService->Score(kind, *result);
        _soloBasicEventProgress->AddScore(score);
        _soloBasicEventProgress->SetCollectedCount(score);
        return {};
    }

private:
    /// One popup at a time: a kind that starts while the last one's popup is open shows its own once that closes.
    Task<> ShowPopup() {
        const EventId kind = _eventRule->RunningKind();
        if (!_kinds->Find(kind) || !_eventRule->EventAvailable())
            co_return;
        // A showing under way answers the rule when it ends.
        _eventRule->ClaimPopupRequest();
        if (_isProcessing && _shownKind == kind)
            co_return;
        _wantedKind = kind;
        if (_isProcessing)
            co_return;
        _isProcessing = true;
        const Finally done([this] { _isProcessing = false; });
        while (_wantedKind != EventId::None) {
            _shownKind = std::exchange(_wantedKind, EventId::None);
            if (_eventRule->RunningKind() == _shownKind)
                co_await _viewService->Show<ISoloBasicEventPopupView>(New<SoloBasicEventPopupInput>(_shownKind));
        }
        _shownKind = EventId::None;
        _eventRule->SetResultPopupCompletionSource();
    }

    bool _isProcessing = false;
    EventId _shownKind = EventId::None;
    EventId _wantedKind = EventId::None;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<SoloBasicEventFlowRule> _eventRule;
    Inject<SoloBasicEventConfig> _kinds;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<::Mahjong::API::ISoloBasicEventScoreService> _soloBasicEventScoreService;
};

}

void InstallSoloEventController(Container& container) {
    InstallService<SoloEventController>(container);
}

}
