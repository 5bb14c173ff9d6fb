/*
 * Checks whether the story's announcement is due and runs it around the popup: the button's state
 * is set before, set back after, and the announcement is then recorded as shown.
 */
#include "game/features/story/unlock/story_unlock_rule.h"

#include "core/data/story_types.h"
#include "core/services/story_config_service.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/features/story/unlock/story_unlock_popup.h"
#include "game/screens/components/go_story_button/go_story_buttons.h"
#include "game/screens/story/story_screen.h"

namespace Pelagrin::Game::Features::Story {

using Screens::Components::IGoStoryButtonView;

bool StoryUnlockRule::CanUnlockStory() {
    return !_storyUnlockService->IsStoryUnlockTutorialShown() && !_storyUnlockService->IsLocked();
}

// The order of the tests counts: IsLocked itself sets the shown flag for a player already in the
// story, and the flag, read after it, then ends the flow.
Task<> StoryUnlockRule::StartFlow() {
    if (!_storyConfigService->IsFeatureEnabled())
        co_return;
    // Without the button there is nothing to fly into; the flag stays unset, so the next visit tries again.
    if (!_viewModel->GetView<IGoStoryButtonView>() || _storyUnlockService->IsLocked() ||
        _storyUnlockService->IsStoryUnlockTutorialShown())
        co_return;
    _viewModel->GetView<IGoStoryButtonView>()->SetButtonState(true);
    co_await _viewService->Show<IStoryUnlockPopupView>();
    // Fetched again, as the button may have gone while the popup was up. The flag below is set
    // either way.
    if (const Handle<IGoStoryButtonView> button = _viewModel->GetView<IGoStoryButtonView>()) {
        button->SetButtonState(false);
        button->UpdateNotification(_storyScreenService->GetNotificationShow(Core::Data::StoryType::Default));
    }
    _storyUnlockService->SetStoryUnlockTutorialShown(true);
}

}
