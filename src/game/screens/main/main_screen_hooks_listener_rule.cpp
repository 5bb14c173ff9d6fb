/*
 * Queues what follows a showing of the main screen. Each visit goes through BeginVisit first and
 * then queues its steps in table order, handing them a run that carries the cancellation token.
 * After a level, the blocking questions are asked before that and decide how the screen is locked.
 */
#include "game/screens/main/main_screen_hooks_listener_rule.h"

#include "game/screens/components/go_mahjong_button/go_mahjong_button.h"
#include "game/screens/main/main_screen_signals.h"
#include "game/screens/story/story_screen.h"

namespace Pelagrin::Game::Screens::Main {

using MainScreenSignals::ScreenGroup;
using MainScreenSignals::UnlockOnlyGroups;

void MainScreenHooksListenerRule::MainScreenShownAfterMahjong() {
    BeginVisit();
    auto cutShort = [this] { _cancellationTokenSource.Cancel(); };
    _buttonSubscriptions.Add(_signalBus->Subscribe<Components::GoMahjongButtonSignals::Clicked>(this, cutShort));
    _buttonSubscriptions.Add(_signalBus->Subscribe<GoStoryButtonSignals::Clicked>(this, cutShort));

    // Asked once and kept, since answering can change state. It also picks the token: on a blocked
    // screen the steps get a default one, which the two tap handlers above do not cancel.
    const bool blockWholeScreen = ShouldBlockWholeScreen();
    // Has to precede UnlockOnlyGroups: MainScreenRule answers a lock by switching off every group,
    // which would undo the play and story groups.
    if (blockWholeScreen)
        _signalBus->Fire(MainScreenSignals::ChangeInteractableState{false});
    // Play and story cut the steps short; everything else waits for them.
    _signalBus->Fire(UnlockOnlyGroups{{ScreenGroup::PlayButton, ScreenGroup::StoryButton}});

    // Each step decides for itself whether it shows anything.
    const MainScreenRun run{.BlockWholeScreen = blockWholeScreen,
                            .Token = blockWholeScreen ? CancellationToken() : _cancellationTokenSource.Token()};
    for (const Ref<MainScreenStep>& step : _stepsAfterLevel)
        step->Queue(run);
}

void MainScreenHooksListenerRule::MainScreenShownAfterStory() {
    BeginVisit();
    if (_autoPlayer->IsAutoPlayer())
        _signalBus->Fire<GoStoryButtonSignals::Clicked>();
    const MainScreenRun run{.Token = _cancellationTokenSource.Token()};
    for (const Ref<MainScreenStep>& step : _stepsAfterStory)
        step->Queue(run);
}

void MainScreenHooksListenerRule::BeginVisit() {
    // True on the first visit alone, as MakeAll returns a part for each id.
    if (_stepsAfterLevel.empty()) {
        _questions = ScreenBlockingQuestions::MakeAll(*this);
        _stepsAfterLevel = StepsAfterLevel::MakeAll(*this);
        _stepsAfterStory = StepsAfterStory::MakeAll(*this);
    }
    _cancellationTokenSource.Restart();
    // Without this, each visit after a level would add two more tap handlers.
    _buttonSubscriptions.Clear();
}

bool MainScreenHooksListenerRule::ShouldBlockWholeScreen() {
    // All are asked: some settle their feature's state as they answer.
    bool due = false;
    // IsDue() stands left of the || because the other way round the first yes would keep the later
    // questions from being asked.
    for (const Ref<IScreenBlockingQuestion>& question : _questions)
        due = question->IsDue() || due;
    return due;
}

}
