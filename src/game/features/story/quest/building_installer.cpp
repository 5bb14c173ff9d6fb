/*
 * Pays for repairs from one of two purses and registers the services of the building stages. Purse
 * asks for the story type on each call and keeps no copy, so reading and spending follow a change
 * of story at once. Both must pick the same purse, which is why they share IsSpecial.
 */
#include "game/features/story/quest/building_installer.h"

#include "core/extensions/container_extensions.h"
#include "core/views/view_model.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/decorations/unlock_decor_reaction.h"
#include "game/features/story/marks/repair_marks.h"
#include "game/features/story/quest/qte_reaction.h"
#include "game/features/story/quest/reactions.h"
#include "game/features/story/walk_reaction.h"
#include "game/screens/components/status_bar/status_bar_widget.h"

namespace Pelagrin::Game::Features::Story {

using Screens::Components::IStatusBarWidgetView;

bool Purse::IsSpecial() const {
    return _roadmapProgress->StoryType() == Core::Data::StoryType::Special;
}

int Purse::AvailableCurrency() const {
    return IsSpecial() ? _tickets->AvailableCurrency() : _energy->AvailableCurrency();
}

void Purse::SpendCurrency(int amount) {
    // The view model is optional and the bar may have no view, so payment goes on without a
    // counter to update.
    const Handle<IStatusBarWidgetView> statusBar =
        _viewModel ? _viewModel->GetView<IStatusBarWidgetView>() : Handle<IStatusBarWidgetView>();
    if (IsSpecial()) {
        // Spend first, then read: the counter is given what is left. With 30 tickets and a price
        // of 10 it shows 20, whereas the reverse order would show 30.
        _tickets->SpendCurrency(amount);
        if (statusBar && statusBar->TicketsView())
            statusBar->TicketsView()->UpdateCounter(_tickets->AvailableCurrency());
    } else {
        _energy->SpendCurrency(amount);
        if (statusBar && statusBar->EnergyView())
            statusBar->EnergyView()->UpdateCounter(_energy->AvailableCurrency());
    }
}

void BuildingModeInstaller::Install(Container& container) {
    InstallService<Purse>(container);
    InstallService<ChapterBeginAnimation>(container);
    InstallService<PlayableReactionAnimator>(container);
    InstallService<PlayableWrapperReactionAnimation>(container);
    InstallService<QTEReactionAnimator>(container);
    InstallService<TitleReactionAnimator>(container);
    InstallService<WalkReactionAnimator>(container);
    InstallService<UnlockDecorAnimator>(container);
    InstallService<MarksController>(container);
}

}
