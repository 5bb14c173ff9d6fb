#pragma once

#include "core/views/view_list_part.h"
#include "kits/bubbles/speech.h"
#include "runtime/container.h"
#include "runtime/fields.h"
#include "runtime/inject.h"
#include "runtime/object.h"
#include "runtime/task.h"
#include "runtime/type_name.h"

#include <any>
#include <vector>

namespace Pelagrin {
class Node;
}

namespace Pelagrin::Core::ViewSystem {
class ITitleView;
class IViewHolder;
}

namespace Vantrel::Qte {
class IQtePlayer;
class IQteView;
}

namespace Pelagrin::Game::Features::Story {

class IReadingPauseUI;
class ISkipEffectView;
class IDecorationPanel;
class IQuestMarks;
class IStoryControlPanelView;
struct ButtonAnchors;

/// Makes the views that the story's stages and pages put over a scene, each from the template that the story's view
/// configuration names for it.
class IStoryViewFactory : public Components::Bubbles::IBubbleViewFactory {
public:
    virtual Task<Ref<Vantrel::Qte::IQteView>> MakeQteInput(Ref<Vantrel::Qte::IQtePlayer> player) = 0;
    virtual Task<Ref<IReadingPauseUI>> MakeReadingPauseUI() = 0;
    virtual Task<Ref<ISkipEffectView>> MakeSkipOverlay() = 0;
    virtual Task<Ref<IDecorationPanel>> MakeDecorationPanel() = 0;
    /// For the title page of the given type; none when the configuration has no title for it.
    virtual Task<Ref<Core::ViewSystem::ITitleView>> MakeTitle(TypeId type) = 0;
    /// The marks view, with one place per anchor.
    virtual Task<Ref<IQuestMarks>> MakeQuestMark(std::vector<ButtonAnchors> anchors) = 0;
    virtual Task<Ref<IStoryControlPanelView>> MakePlayerStoryControlPanel() = 0;
};

/// One title card: the short name of its message's class, and its template.
struct TitleViewConfig {
    std::string MessageType;
    std::string Template;
    FIELDS(MessageType, Template);
};

/// The templates of the story's views. Each feature names its own in a "StoryViewConfig" asset of its folder; the
/// factory reads them all, and a template named twice is an error.
struct StoryViewConfig : Core::ViewSystem::IViewListPart {
    std::optional<std::string> QteInputTemplate;
    std::optional<std::string> ReadingPauseTemplate;
    std::optional<std::string> SkipOverlayTemplate;
    std::optional<std::string> StoryControlPanel;
    std::optional<std::string> QuestMarks;
    std::optional<std::string> DecorationTemplate;
    std::vector<TitleViewConfig> Titles;

    /// The paths of the templates that it names.
    std::vector<std::string> TemplatePaths() const;

    FIELDS(QteInputTemplate, ReadingPauseTemplate, SkipOverlayTemplate, StoryControlPanel, QuestMarks,
           DecorationTemplate, Titles);
};

/// How the factory takes a view out of a copy of its template, and hands it the call's argument. Each view registers
/// itself beside its class: `REGISTER_STORY_VIEW(IQuestMarks, [](IQuestMarks& marks, const std::any& anchors) {...});`.
class StoryViewTakers {
public:
    /// Answers the view as a `Ref<Interface>`, or nothing when the copy has none.
    using Taker = std::any (*)(Node& copy, const std::any& argument);

    static bool Add(TypeId type, Taker take);
    static bool Has(TypeId type);
    /// Throws, naming the view, when none is registered.
    static Taker Find(TypeId type);
};

/// Copies the configured templates through the container, under the gameplay layer (the skip overlay and the marks go
/// where their templates put them). Every call makes a new copy; a template, once loaded, stays loaded.
class StoryViewFactory final : public IStoryViewFactory {
public:
    Ref<Components::Bubbles::ISpeechView> MakeSpeechView() override;
    Task<Ref<Components::Bubbles::ISpeechInput>> MakeSpeechInput() override;
    Task<Ref<Vantrel::Qte::IQteView>> MakeQteInput(Ref<Vantrel::Qte::IQtePlayer> player) override;
    Task<Ref<IReadingPauseUI>> MakeReadingPauseUI() override;
    Task<Ref<ISkipEffectView>> MakeSkipOverlay() override;
    Task<Ref<IDecorationPanel>> MakeDecorationPanel() override;
    Task<Ref<Core::ViewSystem::ITitleView>> MakeTitle(TypeId type) override;
    Task<Ref<IQuestMarks>> MakeQuestMark(std::vector<ButtonAnchors> anchors) override;
    Task<Ref<IStoryControlPanelView>> MakePlayerStoryControlPanel() override;

    /// The configurations of every feature, as one.
    static Ref<StoryViewConfig> LoadConfig();
    /// None when no configuration names a title for the class.
    std::optional<std::string> GetTitleView(TypeId type) const;

private:
    enum class Place { Gameplay, Default };

    /// The copy's view as a `Ref` of `view`'s class.
    Task<std::any> MakeCopy(TypeId view, std::optional<std::string> templatePath, Place place, std::any argument);
    template <class TView>
    Task<Ref<TView>> MakeTyped(std::optional<std::string> templatePath, Place place, std::any argument = {});

    Ref<StoryViewConfig> Config();

    Ref<StoryViewConfig> _config;
    std::vector<Ref<Object>> _leases;
    Inject<Container> _container;
    Inject<Core::ViewSystem::IViewHolder> _viewHolder;
    Inject<Components::Bubbles::IBubbleViewFactory> _bubbleViewFactory;
};

/// Finds the story's view factory when a page first needs it, so that pages made before it is bound still find it.
class StoryViews final : public Object {
public:
    explicit StoryViews(Handle<Container> container) : _container(std::move(container)) {}
    /// Throws when nothing makes the story's views.
    Ref<IStoryViewFactory> Get() const;

private:
    Handle<Container> _container;
};

}

#define REGISTER_STORY_VIEW(Interface, Prepare)                                                                        \
    [[maybe_unused]] static const bool PELAGRIN_JOIN(registeredStoryView, __COUNTER__) =                               \
        ::Pelagrin::Game::Features::Story::StoryViewTakers::Add(                                                       \
            ::Pelagrin::TypeId::Of<Interface>(), [](::Pelagrin::Node& copy, const std::any& argument) -> std::any {    \
                const auto view = copy.GetComponentInChildren<Interface>(::Pelagrin::Search::All);                     \
                if (!view)                                                                                             \
                    return {};                                                                                         \
                Prepare(*view, argument);                                                                              \
                return ::Pelagrin::Ref<Interface>(view.Get());                                                         \
            })
