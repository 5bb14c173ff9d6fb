/*
 * Registers a setup step for each of five view interfaces; the quick-time view alone makes use of
 * the argument passed with it.
 */
#include "game/features/story/pages/reading_pause.h"
#include "game/features/story/pages/skip_effect.h"
#include "game/features/story/pages/story_control_panel.h"
#include "game/features/story/story_view_factory.h"
#include "kits/qte/qte.h"

/// How the story's view factory takes each page's view out of its template.
namespace Pelagrin::Game::Features::Story {

REGISTER_STORY_VIEW(Vantrel::Qte::IQteView, [](Vantrel::Qte::IQteView& view, const std::any& player) {
    // The std::any must hold exactly this Ref type: any_cast does not convert, so a Ref to a
    // derived player throws std::bad_any_cast.
    view.SetPlayer(std::any_cast<Ref<Vantrel::Qte::IQtePlayer>>(player));
});
REGISTER_STORY_VIEW(IReadingPauseUI, [](IReadingPauseUI&, const std::any&) {});
REGISTER_STORY_VIEW(Components::Bubbles::ISpeechInput, [](Components::Bubbles::ISpeechInput&, const std::any&) {});
REGISTER_STORY_VIEW(ISkipEffectView, [](ISkipEffectView&, const std::any&) {});
REGISTER_STORY_VIEW(IStoryControlPanelView, [](IStoryControlPanelView&, const std::any&) {});

}
