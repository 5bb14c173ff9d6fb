#pragma once

#include "core/solo/solo_thread.h"
#include "runtime/enums.h"
#include "runtime/inject.h"
#include "runtime/type_registry.h"

#include <functional>

/// What happens on the main screen when the player comes back to it, one feature at a time. The order stands in the
/// tables below; each feature registers its parts under their ids in its own folder, with one line beside the class:
/// `REGISTER_STEP_AFTER_LEVEL(DailyReward, DailyRewardStep);`. Every id has exactly one registration.
namespace Pelagrin::Game::Screens::Main {

/// The steps after a level (or at start-up), in the order in which they are put on the gate, all in one go.
ENUM(StepAfterLevel, LevelReward, LockOrCatchUp, NewBackground, SoloEvent, CompetitionStart, CompetitionResult,
     DailyReward, TicketsConversion, LuckyCoupon, StarterPack, StarBox, ServerCompensation, StoryUnlock, ForcedStore,
     ComebackReward, NotificationSuggestion, Totem, SpecialStoryAfterItsEnd, SpecialStoryNearItsEnd,
     SpecialStoryAtItsStart, ScreenOn, HeartsPopup, AdvertisementBubbles);

/// The steps after a story.
ENUM(StepAfterStory, TicketsConversion);

/// Whether the whole screen must wait for the steps after a level, in the order in which they are asked. Every question
/// is asked: those named "…Settling…" also change their feature's state as they answer.
ENUM(ScreenBlockingQuestion, StarBoxReward, StoryUnlock, ForcedStoreSettlingItsCooldown, StarterPack, DailyReward,
     LuckyCouponSettlingItsDiscount, PuzzlePiece, CompetitionStartReward, SoloEvent, NotificationSuggestion,
     TotemActivation);

/// What is brought up to date, in this order, when the player cut the level's rewards short.
ENUM(CatchUpAfterSkip, MegaBoosterButton, ScreenOn, Counters, CompetitionBar, SoloEventBar, StarBoxBar);

/// One return to the main screen, as its parts see it.
struct MainScreenRun {
    /// The whole screen waits for the steps; then nothing cuts them short.
    bool BlockWholeScreen = false;
    /// Cancelled by a tap on play or story; the empty token, never cancelled, while the whole screen waits.
    CancellationToken Token;
};

/// A step of the sequence. It is made in the scope of the rule that runs the sequence, on its first run.
class MainScreenStep : public virtual Object {
public:
    /// Puts the step on the gate, or has its feature queue its own there now.
    virtual void Queue(const MainScreenRun& run) = 0;

protected:
    /// `step` runs alone in its turn, even if `token` is cancelled by then.
    void Schedule(const CancellationToken& token, std::function<Task<>()> step);

private:
    Inject<::Pelagrin::Core::Solo::ISoloThread> _gate;
};

class IScreenBlockingQuestion : public virtual Object {
public:
    /// Whether this feature's popup is due, which keeps the whole screen waiting during the steps.
    virtual bool IsDue() = 0;
};

class ICatchUpAfterSkip : public virtual Object {
public:
    virtual void CatchUp(const MainScreenRun& run) = 0;
};

/// A step that only puts one task of its feature's rule on the gate:
/// `using StarBoxStep = RuleStep<StarBoxRule, &StarBoxRule::TryCompleteIteration>;`.
template <class Rule, auto Run>
class RuleStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        Schedule(run.Token, [this]() -> Task<> { return std::invoke(Run, *_rule); });
    }

private:
    Inject<Rule> _rule;
};

/// A question that one member of its feature's rule answers.
template <class Rule, auto Answer>
class RuleQuestion final : public IScreenBlockingQuestion {
public:
    bool IsDue() override { return std::invoke(Answer, *_rule); }

private:
    Inject<Rule> _rule;
};

/// The registrations of one table, made in a scope in the table's order.
template <class Id, class Part>
class MainScreenTable {
public:
    using PartRef = Ref<Part>;
    using Maker = PartRef (*)(const Object& owner);

    static bool Add(Id id, Maker make);
    /// Throws for an id with no registration or several, naming it.
    static void Check();
    /// Throws as `Check` does.
    static std::vector<Ref<Part>> MakeAll(const Object& owner);
};

using StepsAfterLevel = MainScreenTable<StepAfterLevel, MainScreenStep>;
using StepsAfterStory = MainScreenTable<StepAfterStory, MainScreenStep>;
using ScreenBlockingQuestions = MainScreenTable<ScreenBlockingQuestion, IScreenBlockingQuestion>;
using CatchUpsAfterSkip = MainScreenTable<CatchUpAfterSkip, ICatchUpAfterSkip>;

extern template class MainScreenTable<StepAfterLevel, MainScreenStep>;
extern template class MainScreenTable<StepAfterStory, MainScreenStep>;
extern template class MainScreenTable<ScreenBlockingQuestion, IScreenBlockingQuestion>;
extern template class MainScreenTable<CatchUpAfterSkip, ICatchUpAfterSkip>;

}

#define REGISTER_STEP_AFTER_LEVEL(Id, Type) PELAGRIN_MAIN_SCREEN_PART(StepsAfterLevel, StepAfterLevel::Id, Type)
#define REGISTER_STEP_AFTER_STORY(Id, Type) PELAGRIN_MAIN_SCREEN_PART(StepsAfterStory, StepAfterStory::Id, Type)
#define REGISTER_SCREEN_BLOCKING_QUESTION(Id, Type)                                                                    \
    PELAGRIN_MAIN_SCREEN_PART(ScreenBlockingQuestions, ScreenBlockingQuestion::Id, Type)
#define REGISTER_CATCH_UP_AFTER_SKIP(Id, Type) PELAGRIN_MAIN_SCREEN_PART(CatchUpsAfterSkip, CatchUpAfterSkip::Id, Type)

#define PELAGRIN_MAIN_SCREEN_PART(Table, Id, Type)                                                                     \
    [[maybe_unused]] static const bool PELAGRIN_JOIN(registeredMainScreenPart, __COUNTER__) =                          \
        ::Pelagrin::Game::Screens::Main::Table::Add(                                                                   \
            ::Pelagrin::Game::Screens::Main::Id, [](const ::Pelagrin::Object& owner) {                                 \
                return ::Pelagrin::Game::Screens::Main::Table::PartRef(owner.New<Type>());                             \
            })
