#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "core/resource_system/resource_case.h"
#include "core/services/competition_member.h"
#include "core/views/view.h"
#include "engine/scene/node.h"
#include "runtime/event.h"

/// The views of the competitions. One interface and one controller serve every kind; each kind's record names the
/// templates that its views are made from.
namespace Pelagrin::Game::Features::Events {

/// The competition's button in the events column of the main screen.
class ICompetitionEventButtonView : public IView<> {
public:
    static constexpr int PrizePlaceCount = 10;

    Event<> OnButtonClick;

    /// Where the points land.
    virtual Handle<Node> ImageIcon() = 0;
    /// Where the flight of a won level's points starts.
    virtual Handle<Node> StartResourceFlyPoint() = 0;
    virtual void UpdateTimer(bool isOver, TimeSpan time) = 0;
    virtual void SetPrepareVisual(int goalCount, int currentCount, int reward) = 0;
    virtual void SetLeaderboardVisual(int currentPos, int previousPos) = 0;
    virtual void UpdateLeaderboardPosition(int position, bool isScoreUp) = 0;
    virtual void SetResultVisual(int position) = 0;
    virtual Task<> AnimateProgressBar(int count, int goalCount) = 0;
    virtual Task<> AnimatePunchScale() = 0;
    /// The button's own flight of a won level's points; the cups' flight is the reward rule's.
    virtual Task<> ResourceFlyAnimation(int collectableCount, CancellationToken token) = 0;
};

/// Announces a competition: the goal, its reward of unlimited lives and the time left.
class ICompetitionStartedPopupView : public IView<> {
public:
    /// Any of its three buttons.
    Event<> OnClose;

    virtual void SetupTitles(std::string headerTitle, std::string description) = 0;
    virtual void SetupProgressBar(int goalCount, int rewardCount, int currentProgress) = 0;
    virtual void UpdateTimer(TimeSpan timeRemaining) = 0;
};

/// The rivals and the player by points, the time left, and at the end the button that claims the place.
class ICompetitionLeaderboardView : public IView<> {
public:
    Event<> OnCloseClick;
    Event<> OnClaimClicked;
    Event<> OnInfoContinueClick;

    virtual void Localize(std::string headerTitle, std::string infoBlockTitle) = 0;
    virtual void StartPulsing() {}
    virtual void UpdateTimer(TimeSpan timeSpan, bool isOver) = 0;
    /// `winningPosition` is the number of prize places.
    virtual void ShowButton(int position, int winningPosition, bool isReturnTransform) = 0;
    virtual void ExpandLeaderboardAndHideButton(bool hideButton) = 0;
    virtual Task<> ShowTopList(std::vector<Ref<Core::Services::ICompetitionMember>> members,
                               std::vector<Core::ResourceSystem::ResourceBundle> resourceBundles,
                               bool isResultStage) = 0;
};

/// Shows the views of the tracked competition.
class ICompetitionEventProvider : public virtual Object {
public:
    virtual Task<> ClearAllButtons() = 0;
    virtual Task<> ShowEventButton(Core::Data::EventId eventId) = 0;
    /// The live button, or none.
    virtual Handle<ICompetitionEventButtonView> GetButtonView() = 0;
    /// Ends when the popup has closed, or at once when it is open or opening already.
    virtual Task<> ShowEventStartedPopup(Core::Data::EventId eventId) = 0;
    virtual Task<> ShowEventLeaderboardScreen(Core::Data::EventId eventId) = 0;
};

/// The texts of the popups, by the tracked kind.
class ICompetitionEventLocalizationProvider : public virtual Object {
public:
    virtual std::string GetLeaderboardHeaderTitle() = 0;
    virtual std::string GetStartedPopupHeaderTitle() = 0;
    virtual std::string GetStartedPopupDescription() = 0;
    virtual std::string GetInfoBlockEventDescription() = 0;
};

struct CompetitionEventInstaller {
    static void Install(Container& container);
};

}
