/*
 * Supplies the story's views to tests that run without the story's own factory. BindInto puts one
 * instance into a container; each page request then goes through Spawn, which instantiates a
 * template and hangs it on the gameplay layer where there is one. Speech requests are passed to
 * the bubble kit's factory. Tasks returned for page views are already finished, so a caller need
 * not run frames to get its view.
 */
#pragma once

#include "core/views/title_view.h"
#include "core/views/view_holder.h"
#include "engine/scene/template.h"
#include "game/components/chapter_title/chapter_title.h"
#include "game/features/story/pages/reading_pause.h"
#include "game/features/story/pages/skip_effect.h"
#include "game/features/story/pages/story_control_panel.h"
#include "game/features/story/story_view_factory.h"
#include "kits/bubbles/speech_view.h"
#include "kits/qte/qte.h"
#include "runtime/container.h"

namespace Pelagrin::Testing {

/// Makes the views of the story's pages from their templates, as the story's own view factory does once it is bound.
class StoryViewsForTests final : public Game::Features::Story::IStoryViewFactory {
public:
    explicit StoryViewsForTests(Ref<Container> container) : _container(std::move(container)) {}

    /// Binds one into the container for the interface alone, so that the speech kit's own factory stays; where the
    /// story binds its own factory, that one serves.
    static void BindInto(const Ref<Container>& container) {
        // Checked first, so a second call, or a call after the story has bound its own factory,
        // changes nothing.
        if (container->HasBinding<Game::Features::Story::IStoryViewFactory>())
            return;
        container->BindInstance(Make<StoryViewsForTests>(container)).As<Game::Features::Story::IStoryViewFactory>();
    }

    Ref<Game::Components::Bubbles::ISpeechView> MakeSpeechView() override { return _bubbles->MakeSpeechView(); }
    Task<Ref<Game::Components::Bubbles::ISpeechInput>> MakeSpeechInput() override {
        return _bubbles->MakeSpeechInput();
    }
    Task<Ref<Vantrel::Qte::IQteView>> MakeQteInput(Ref<Vantrel::Qte::IQtePlayer> player) override {
        const Handle<Node> node = Spawn("story/pages/qte_input", true);
        // The template must hold an IQteView somewhere below its root or on it, since the result
        // is used without a check.
        Ref<Vantrel::Qte::IQteView> view = node->GetComponentInChildren<Vantrel::Qte::IQteView>(Search::All).Get();
        // The player is set before the view is handed out, so a caller never receives a view
        // without one.
        view->SetPlayer(std::move(player));
        return FromResult(view);
    }
    Task<Ref<Game::Features::Story::IReadingPauseUI>> MakeReadingPauseUI() override {
        return FromResult(Ref<Game::Features::Story::IReadingPauseUI>(
            Spawn("story/pages/reading_pause", true)->GetComponent<Game::Features::Story::IReadingPauseUI>().Get()));
    }
    Task<Ref<Game::Features::Story::ISkipEffectView>> MakeSkipOverlay() override {
        // Unlike the other pages this one is spawned without the gameplay layer as its parent.
        return FromResult(Ref<Game::Features::Story::ISkipEffectView>(
            Spawn("story/pages/rewind_effect", false)->GetComponent<Game::Features::Story::ISkipEffectView>().Get()));
    }
    Task<Ref<Game::Features::Story::IDecorationPanel>> MakeDecorationPanel() override {
        // Thrown by the call itself and not kept in a task, so a test that asks for decorations
        // stops at the request.
        throw std::logic_error("no decorations here");
    }
    Task<Ref<Core::ViewSystem::ITitleView>> MakeTitle(TypeId type) override {
        // Only the chapter message has a template here. Another type gives a finished task with an
        // empty reference, so the caller has to check its result.
        if (type != TypeId::Of<Game::Components::ChapterMessage>())
            return FromResult(Ref<Core::ViewSystem::ITitleView>());
        return FromResult(Ref<Core::ViewSystem::ITitleView>(
            Spawn("shell/chapter_title", true)->GetComponent<Core::ViewSystem::ITitleView>().Get()));
    }
    Task<Ref<Game::Features::Story::IQuestMarks>>
    MakeQuestMark(std::vector<Game::Features::Story::ButtonAnchors>) override {
        // The anchors are ignored and the call throws at once, as with the decoration panel.
        throw std::logic_error("no marks here");
    }
    Task<Ref<Game::Features::Story::IStoryControlPanelView>> MakePlayerStoryControlPanel() override {
        return FromResult(Ref<Game::Features::Story::IStoryControlPanelView>(
            Spawn("story/pages/control_panel", true)
                ->GetComponent<Game::Features::Story::IStoryControlPanelView>()
                .Get()));
    }

private:
    Handle<Node> Spawn(const std::string& path, bool onGameplayLayer) const {
        Handle<Node> parent;
        // The holder is looked up at each spawn and may be absent. The parent then stays empty and
        // the page is made without one.
        if (onGameplayLayer)
            if (const auto holder = _container->TryResolve<Core::ViewSystem::IViewHolder>())
                parent = holder->Gameplay();
        return Template::Load(path).Instantiate(parent.Get(), _container);
    }

    Ref<Container> _container;
    // Made once and kept, so all speech views of this instance come from the same kit factory.
    Ref<Game::Components::Bubbles::BubbleViewFactory> _bubbles =
        Pelagrin::Make<Game::Components::Bubbles::BubbleViewFactory>();
};

}
