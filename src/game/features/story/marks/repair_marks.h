#pragma once

#include "core/data/quest_data.h"
#include "engine/scene/node.h"
#include "game/features/story/marks/marks_controller.h"
#include "runtime/inject.h"

#include <optional>

namespace Pelagrin {
class SignalBus;
}
namespace Pelagrin::Core::ViewSystem {
class ViewModel;
class IViewService;
class UIElementPicker;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}
namespace Pelagrin::Core::Solo {
class ISoloThread;
}
namespace Pelagrin::Core::Services {
class ILocalization;
}
namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Game::Features::InGameDebug {
class IAutoPlayer;
}
namespace Pelagrin::Game::Screens::Core {
class MahjongOpenRule;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
}
namespace Vantrel::Building {
class IPurse;
}

namespace Pelagrin::Game::Features::Story {

class QuestMarks;
class QuestMarkElement;
class IStoryScreenFlow;
class StoryQuestControllerProvider;

/// Lifts one interface object above the tutorial's dimmer for as long as it lives.
class TutorialLayerScope {
public:
    TutorialLayerScope(Handle<Node> target, int sortingOrder);
    TutorialLayerScope(const TutorialLayerScope&) = delete;
    TutorialLayerScope& operator=(const TutorialLayerScope&) = delete;
    ~TutorialLayerScope() { Dispose(); }

    void Dispose();

private:
    Handle<Core::ViewSystem::UIElementPicker> _picker;
    Handle<Node> _target;
};

/// The price marks over a building stage: what a tap on one does, the purchase on the shared gate, and the one-time
/// mark tutorial of the tutorial stage. It finds the marks view in the loaded scenes each time it needs it.
class MarksController final : public IMarksController, public IDisposable {
public:
    static constexpr const char* JourneyTutorialKey = "JourneyTutorial";
    /// The tutorial's text stands at this share of the screen's height from its bottom, where it is clear.
    static constexpr float TutorialTextAnchor = 0.75f;

    Task<> MakeButtons(Core::Data::StageType stageType, CancellationToken ct, bool enabledOnStart) override;
    Task<> SetActiveMarks(bool isActive) override;
    void CloseMarks() override;
    void Dispose() override;

    /// A tap on a mark: a purchase when the purse can pay, else the puzzle (default story) or the not-enough label
    /// (special story).
    Task<> ExecuteRepair(std::string id, Handle<QuestMarkElement> questMark, bool ignoreBusy, CancellationToken ct);
    void OnRepairPicked(std::string id, Handle<QuestMarkElement> questMark, bool ignoreBusy);
    std::vector<Core::Data::BuildingModeRepairInfo> GenerateRepairsList();
    void StorySpecialShowNotEnoughTickets(Handle<QuestMarkElement> questMark);
    /// The first visit's tutorial, in its turn at the gate: the first mark lifted above a dimmer until it is tapped.
    /// It ends, unfinished, with the stage.
    Task<> MarkTutorial(CancellationToken stage);

private:
    static Handle<QuestMarks> FindView();
    /// The height for the tutorial's text, as a share of the screen's from its bottom: clear of the stage's people,
    /// of its lighthouse's lantern, of the mark and of the hand pointing at `pointedAt` (screen pixels from the
    /// bottom left).
    static float TutorialTextHeight(const Node& mark, Vec2 pointedAt);
    Task<> FlyCurrency(Core::Data::BuildingModeRepairInfo record, Handle<QuestMarkElement> questMark,
                       CancellationToken ct);
    Task<> PopMark(Handle<QuestMarkElement> questMark);
    /// Whether the gate took the purchase.
    bool BuyRepair(std::string id, CancellationToken ct);
    Task<> Purchase(std::string id, CancellationToken ct);
    void Unblock();
    Task<> DisposeView();

    CancellationToken _ct;
    std::optional<CompletionSource<>> _markClickPromise;
    bool _isPlayedEnergyOneshot = false;
    bool _anyActiveRepairEnergyAnimation = false;

    Inject<Vantrel::Building::IPurse> _purse;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<SignalBus> _signalBus;
    Inject<Core::Solo::ISoloThread> _soloThread;
    InjectOptional<InGameDebug::IAutoPlayer> _autoPlayer;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<IStoryScreenFlow> _storyScreenRule;
    Inject<Screens::Core::MahjongOpenRule> _mahjongOpenRule;
    Inject<StoryQuestControllerProvider> _questControllerProvider;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
};

}
