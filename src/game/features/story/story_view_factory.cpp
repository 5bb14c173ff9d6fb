/*
 * Builds story views by joining two tables: the merged configuration, which names a template for a
 * view, and the registered takers, which pull the view's interface out of a copy of that template.
 * The Make methods that use a configured template pass through MakeTyped to MakeCopy, which loads
 * the template, copies it and runs the taker. Takers register during static initialization, before
 * a view is asked for. Plain speech views come from the bubble factory instead.
 */
#include "game/features/story/story_view_factory.h"

#include "core/views/title_view.h"
#include "core/views/view_holder.h"
#include "engine/assets/assets.h"
#include "engine/scene/template.h"
#include "game/features/story/marks/button_anchors.h"
#include "runtime/format.h"

#include <map>
#include <stdexcept>

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(StoryViewConfig);

namespace {

// The map is a local static so that it exists at the first registration: registrations run from
// static initializers in several source files, whose order the language does not fix.
std::map<TypeId, StoryViewTakers::Taker>& Takers() {
    static std::map<TypeId, StoryViewTakers::Taker> takers;
    return takers;
}

// An unset value leaves the target alone, and the same path named twice passes. With "a" already
// merged, "a" or nothing keeps "a", while "b" throws.
void Merge(std::optional<std::string>& into, const std::optional<std::string>& from, std::string_view name) {
    if (!from)
        return;
    if (into && *into != *from)
        throw std::runtime_error(
            Format("Two story view configurations name the {0}: \"{1}\" and \"{2}\".", name, *into, *from));
    into = from;
}

}

// A second taker for a type throws instead of replacing the first. The result is always true; it
// exists so that the registration macro can initialize a static constant with the call.
bool StoryViewTakers::Add(TypeId type, Taker take) {
    if (!Takers().emplace(type, take).second)
        throw std::logic_error("Two takers are registered for " + type.Name() + ".");
    return true;
}

bool StoryViewTakers::Has(TypeId type) {
    return Takers().contains(type);
}

StoryViewTakers::Taker StoryViewTakers::Find(TypeId type) {
    const auto found = Takers().find(type);
    if (found == Takers().end())
        throw std::runtime_error("No story view " + type.Name() + " is registered.");
    return found->second;
}

// Unset templates are left out, titles come last, and a path used for two views appears twice.
std::vector<std::string> StoryViewConfig::TemplatePaths() const {
    std::vector<std::string> paths;
    for (const std::optional<std::string>& path : {QteInputTemplate, ReadingPauseTemplate, SkipOverlayTemplate,
                                                   StoryControlPanel, QuestMarks, DecorationTemplate}) {
        if (path)
            paths.push_back(*path);
    }
    for (const TitleViewConfig& title : Titles)
        paths.push_back(title.Template);
    return paths;
}

Ref<StoryViewConfig> StoryViewFactory::LoadConfig() {
    auto merged = Pelagrin::Make<StoryViewConfig>();
    for (const Ref<StoryViewConfig>& config : Assets::LoadAll<StoryViewConfig>()) {
        Merge(merged->QteInputTemplate, config->QteInputTemplate, "QTE input");
        Merge(merged->ReadingPauseTemplate, config->ReadingPauseTemplate, "reading pause");
        Merge(merged->SkipOverlayTemplate, config->SkipOverlayTemplate, "skip overlay");
        Merge(merged->StoryControlPanel, config->StoryControlPanel, "control panel");
        Merge(merged->QuestMarks, config->QuestMarks, "quest marks");
        Merge(merged->DecorationTemplate, config->DecorationTemplate, "decoration panel");
        // Titles are appended without a comparison, so the order in which the assets load decides
        // which of two entries for one class is found first.
        merged->Titles.insert(merged->Titles.end(), config->Titles.begin(), config->Titles.end());
    }
    return merged;
}

// Merges the assets at the first call and keeps the result for the factory's life; configuration
// assets that appear later are not picked up.
Ref<StoryViewConfig> StoryViewFactory::Config() {
    if (!_config)
        _config = LoadConfig();
    return _config;
}

std::optional<std::string> StoryViewFactory::GetTitleView(TypeId type) const {
    const std::string name = type.Name();
    // A const method cannot fill the cache, so until Config() has run, each call here loads and
    // merges the assets again.
    const Ref<StoryViewConfig> config = _config ? _config : LoadConfig();
    for (const TitleViewConfig& title : config->Titles) {
        if (title.MessageType == name)
            return title.Template;
    }
    return std::nullopt;
}

Task<std::any> StoryViewFactory::MakeCopy(TypeId view, std::optional<std::string> templatePath, Place place,
                                          std::any argument) {
    if (!templatePath)
        throw std::runtime_error("The story's view configuration names no template for " + view.Name() + ".");
    // Looked up before the template is loaded, so that an unregistered view fails without leaving
    // a lease or a copy behind.
    const StoryViewTakers::Taker take = StoryViewTakers::Find(view);
    // The lease is kept as long as the factory, which is what holds the template loaded. Each call
    // adds one, even for a template already held.
    _leases.push_back(co_await Assets::Acquire(*templatePath));
    const Handle<Node> parent = place == Place::Gameplay ? _viewHolder->Gameplay() : nullptr;
    const Handle<Node> copy = Template::Load(*templatePath).Instantiate(parent, _container.Get());
    std::any taken = take(*copy, argument);
    // An empty answer means that the copy lacks the interface. The copy is already in the scene by
    // then, so it is destroyed before the throw.
    if (!taken.has_value()) {
        copy->Destroy();
        throw std::runtime_error("The template \"" + *templatePath + "\" has no " + view.Name() + ".");
    }
    co_return taken;
}

// The cast needs exactly a Ref of TView. The registration macro wraps the view in a Ref of the
// same interface that it registers under, so a taker found by TView's id fits.
template <class TView>
Task<Ref<TView>> StoryViewFactory::MakeTyped(std::optional<std::string> templatePath, Place place, std::any argument) {
    const std::any view = co_await MakeCopy(TypeId::Of<TView>(), std::move(templatePath), place, std::move(argument));
    co_return std::any_cast<Ref<TView>>(view);
}

Ref<Components::Bubbles::ISpeechView> StoryViewFactory::MakeSpeechView() {
    return _bubbleViewFactory->MakeSpeechView();
}

Task<Ref<Components::Bubbles::ISpeechInput>> StoryViewFactory::MakeSpeechInput() {
    // The reading pause's overlay also takes the taps of speech bubbles, once it is there to take them.
    using Components::Bubbles::ISpeechInput;
    // Both conditions matter, because MakeCopy throws when the template or the taker is missing;
    // with either absent, the bubble factory's own input is used.
    if (Config()->ReadingPauseTemplate && StoryViewTakers::Has(TypeId::Of<ISpeechInput>()))
        return MakeTyped<ISpeechInput>(Config()->ReadingPauseTemplate, Place::Gameplay);
    return _bubbleViewFactory->MakeSpeechInput();
}

// The player travels inside a std::any, so the view's taker must cast it to this exact Ref type; a
// Ref to a derived class would not match.
Task<Ref<Vantrel::Qte::IQteView>> StoryViewFactory::MakeQteInput(Ref<Vantrel::Qte::IQtePlayer> player) {
    return MakeTyped<Vantrel::Qte::IQteView>(Config()->QteInputTemplate, Place::Gameplay, std::move(player));
}

Task<Ref<IReadingPauseUI>> StoryViewFactory::MakeReadingPauseUI() {
    return MakeTyped<IReadingPauseUI>(Config()->ReadingPauseTemplate, Place::Gameplay);
}

Task<Ref<ISkipEffectView>> StoryViewFactory::MakeSkipOverlay() {
    return MakeTyped<ISkipEffectView>(Config()->SkipOverlayTemplate, Place::Default);
}

Task<Ref<IDecorationPanel>> StoryViewFactory::MakeDecorationPanel() {
    return MakeTyped<IDecorationPanel>(Config()->DecorationTemplate, Place::Gameplay);
}

Task<Ref<Core::ViewSystem::ITitleView>> StoryViewFactory::MakeTitle(TypeId type) {
    return MakeTyped<Core::ViewSystem::ITitleView>(GetTitleView(type), Place::Gameplay);
}

// The taker receives the whole vector as its argument, and must read it as a vector of
// ButtonAnchors.
Task<Ref<IQuestMarks>> StoryViewFactory::MakeQuestMark(std::vector<ButtonAnchors> anchors) {
    return MakeTyped<IQuestMarks>(Config()->QuestMarks, Place::Default, std::move(anchors));
}

Task<Ref<IStoryControlPanelView>> StoryViewFactory::MakePlayerStoryControlPanel() {
    return MakeTyped<IStoryControlPanelView>(Config()->StoryControlPanel, Place::Gameplay);
}

// A title needs nothing from the call, so its preparation is empty; the registration is still
// required, since Find throws for a type without a taker.
REGISTER_STORY_VIEW(Core::ViewSystem::ITitleView, [](Core::ViewSystem::ITitleView&, const std::any&) {});

}
