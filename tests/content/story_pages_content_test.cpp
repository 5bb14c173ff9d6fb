/*
 * Checks the stories, quick-time events and speech timelines under "story/" without playing them.
 * CheckScene builds one template, examines its stories and events, and destroys it; the test calls
 * it for each template there and then goes through the configurations for timelines. Faults found
 * by these checks are added as failures, so the walk continues past them.
 */
#include "engine/assets/assets.h"
#include "engine/scene/template.h"
#include "game/features/story/pages/qte_page.h"
#include "game/features/story/pages/story_component.h"
#include "game/features/story/pages/story_pages.h"
#include "kits/bubbles/speech_timeline.h"
#include "kits/qte/trackers.h"
#include "kits/storyteller/pages/cutscene.h"
#include "platform/string_table.h"
#include "support/engine_fixture.h"

namespace Pelagrin {
namespace {

/// The stories of the shipped stages, their quick-time events and the lines of every timeline: a fault here would
/// end a cinematic early, hang it or show an empty bubble.
class ShippedStories : public EngineFixture {
protected:
    static bool Playable(const Vantrel::Storyteller::PageData& page) {
        using namespace Game::Features::Story;
        // The casts also accept classes derived from these kinds. A new kind of page has to be
        // added here, or its stories are reported as unplayable.
        return dynamic_cast<const Vantrel::Storyteller::Cutscene::CutscenePageData*>(&page) ||
               dynamic_cast<const AddressableCutsceneData*>(&page) || dynamic_cast<const TitlePageData*>(&page) ||
               dynamic_cast<const CheckpointPageData*>(&page) || dynamic_cast<const QTEPageData*>(&page);
    }

    void CheckScene(const std::string& path) {
        const Handle<Node> root = Template::Load(path).InstantiateInactive();
        for (const auto& story : root->GetComponentsInChildren<Game::Features::Story::StoryComponent>(Search::All)) {
            const std::string place = path + ": " + story->GetNode().Path();
            // Counted over all the scenes, so that the test can tell whether it found any story at
            // all.
            ++_stories;
            for (const std::string& problem : story->StoryData()->Problems())
                ADD_FAILURE() << place << ": " << problem;
            // An empty entry in the list of pages is skipped here, because its kind cannot be
            // asked.
            for (const Ref<Vantrel::Storyteller::PageData>& page : story->StoryData()->Pages())
                if (page && !Playable(*page))
                    ADD_FAILURE() << place << ": the page \"" << page->ID() << "\" is of a kind that nothing plays";
            if (!story->StoryData()->StartingPage())
                ADD_FAILURE() << place << ": the story has no starting page";
        }
        for (const auto& qte : root->GetComponentsInChildren<Vantrel::Qte::QTEComponent>(Search::All)) {
            const auto& settings = qte->Definition()->Settings();
            if (!settings) {
                ADD_FAILURE() << path << ": " << qte->GetNode().Path() << ": the quick-time event has no tracker";
                // The settings are dereferenced next, so an event without them is reported and
                // left.
                continue;
            }
            // Through the reference, typeid gives the class of the settings object itself and not
            // the declared base, and that class is what the factory is asked about.
            const Vantrel::Qte::ProgressSettings& kind = *settings;
            if (!_factory->Tracks(TypeId::Of(typeid(kind))))
                ADD_FAILURE() << path << ": " << qte->GetNode().Path() << ": no tracker follows its settings";
        }
        root->DestroyNow();
    }

    // Holds the kinds of tracker that settings are checked against. Settings that none of these
    // three follows are reported, so a further kind must be listed here to pass.
    Ref<Vantrel::Qte::QteFactory> _factory =
        Make<Vantrel::Qte::QteFactory>(std::vector<Ref<Vantrel::Qte::IProgressTrackerFactory>>{
            Make<Vantrel::Qte::LinearProgressTracker::LinearProgressTrackerFactory>(),
            Make<Vantrel::Qte::SmoothProgressTracker::SmoothProgressTrackerFactory>(),
            Make<Vantrel::Qte::CooldownProgressTracker::Factory>()});
    int _stories = 0;
};

TEST_F(ShippedStories, EveryStoryWalksToItsEndEveryEventHasATrackerAndEveryLineHasItsText) {
    // The path is a copy because its suffix is cut off in place before it is used.
    for (std::string path : Assets::List(Assets::TemplateSuffix)) {
        path.resize(path.size() - Assets::TemplateSuffix.size());
        if (path.starts_with("story/"))
            CheckScene(path);
    }
    // The checks run only on stories that were found, so without this count a listing without
    // stories would pass.
    EXPECT_GE(_stories, 2) << "both cinematics of the first chapters";

    const Platform::StringTable strings = Platform::StringTable::Load(Platform::SystemLanguage::English);
    const auto has = [&](const std::string& key) { return strings.Find(key).has_value(); };
    for (std::string path : Assets::List(Assets::ConfigSuffix)) {
        path.resize(path.size() - Assets::ConfigSuffix.size());
        if (!path.starts_with("story/"))
            continue;
        // Configurations of other types give null and are skipped. An exception from the loader is
        // not caught here and ends the test as failed.
        if (const auto timeline = Assets::LoadConfig(path).As<Timeline>())
            for (const std::string& fault : Game::Components::Bubbles::Cutscene::FindSpeechWithoutText(*timeline, has))
                ADD_FAILURE() << path << ": " << fault;
    }
}

}
}
