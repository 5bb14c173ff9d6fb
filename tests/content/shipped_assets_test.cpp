/*
 * Loads the shipped assets through the engine's own loaders and turns whatever they throw into
 * test failures. Templates are also built into node trees, whose string keys and timeline bindings
 * are then looked up. Templates written inside other assets arrive through a subscription that
 * fills a queue, and Check empties that queue after each load. A second test compares the baked
 * index of configurations with the documents themselves.
 */
#include "engine/assets/timeline_references.h"
#include "engine/clips/animation_clip.h"
#include "engine/scene/blueprint.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/text.h"
#include "engine/timeline/playable_director.h"
#include "kits/bubbles/speech_timeline.h"
#include "platform/string_table.h"
#include "runtime/files.h"
#include "support/engine_fixture.h"

#include <set>

namespace Pelagrin {
namespace {

class ShippedAssets : public EngineFixture {
protected:
    static std::vector<std::string> PathsOf(std::string_view suffix) {
        std::vector<std::string> paths = Assets::List(suffix);
        // The loaders used below take a path without its suffix, so it is cut off here.
        for (std::string& path : paths)
            path.resize(path.size() - suffix.size());
        return paths;
    }

    /// Also builds the templates that were written in place in whatever `load` read.
    void Check(const std::string& file, const std::function<void()>& load) {
        SCOPED_TRACE(file);
        // An exception ends the check of this file only; the test goes on with the next one and
        // reports all the faulty files in one run.
        try {
            load();
            // Building a template may read further templates, which the subscription appends to
            // the same vector. Exchange takes the present batch out first, so the vector being
            // walked does not grow, and the outer loop repeats until a pass adds nothing.
            while (!_inlineTemplates.empty()) {
                for (const Template& written : std::exchange(_inlineTemplates, {}))
                    CheckTemplate(written);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }

    // Builds the template once, checks the whole tree, and destroys it before the next one is
    // built.
    void CheckTemplate(const Template& recipe) {
        const Handle<Node> root = recipe.InstantiateInactive();
        for (const Handle<Component>& component : root->GetComponentsInChildren<Component>(Search::All))
            CheckStringKey(*component);
        CheckTimelineBindings(*root);
        root->DestroyNow();
    }

    /// Every track of a timeline that a scene plays binds something: by its path, or by a reference id that the
    /// scene or the content of its wrappers holds.
    static void CheckTimelineBindings(Node& root) {
        // The ids are gathered from the whole tree before any binding is examined, since a
        // reference may stand anywhere under the root. Those listed by a wrapper count as held
        // too.
        std::set<std::string> ids;
        for (const Handle<TimelineReference>& reference : root.GetComponentsInChildren<TimelineReference>(Search::All))
            ids.insert(reference->ID());
        for (const Handle<TimelineReferenceWrapper>& wrapper :
             root.GetComponentsInChildren<TimelineReferenceWrapper>(Search::All))
            ids.insert(wrapper->GetTimelineReferencesIDs().begin(), wrapper->GetTimelineReferencesIDs().end());
        for (const Handle<TimelineReferenceManager>& manager :
             root.GetComponentsInChildren<TimelineReferenceManager>(Search::All)) {
            const std::string place = manager->GetNode().Path();
            const size_t tracks = Assets::Load<Timeline>(manager->TimelinePath())->OutputTracks().size();
            for (const TrackBinding& binding : manager->TrackBindingsCopy()) {
                // With three output tracks the valid indices are 0 to 2. A binding outside them is
                // reported for its index alone, and its id is not looked up.
                if (binding.trackIndex < 0 || static_cast<size_t>(binding.trackIndex) >= tracks)
                    ADD_FAILURE() << place << ": the timeline \"" << manager->TimelinePath() << "\" has no track "
                                  << binding.trackIndex;
                else if (!ids.contains(binding.id))
                    ADD_FAILURE() << place << ": track " << binding.trackIndex << " binds \"" << binding.id
                                  << "\", which nothing holds";
            }
        }
        for (const Handle<PlayableDirector>& director : root.GetComponentsInChildren<PlayableDirector>(Search::All)) {
            if (!director->GetTimeline())
                continue;
            for (const Ref<TimelineTrack>& track : director->GetTimeline()->OutputTracks()) {
                // A track without a path is passed over. A path is looked up from the director's
                // node, not from the root of the template.
                if (!track->Bind.empty() && !director->GetNode().Find(track->Bind))
                    ADD_FAILURE() << director->GetNode().Path() << ": the track \"" << track->Name << "\" binds \""
                                  << track->Bind << "\", which is not there";
            }
        }
    }

    void CheckStringKey(Component& component) {
        // A director with a timeline has its speech checked against the string table; the
        // component then goes on to the key check below like any other.
        if (const auto* director = dynamic_cast<PlayableDirector*>(&component); director && director->GetTimeline()) {
            const auto has = [&](const std::string& key) { return _strings.Find(key).has_value(); };
            for (const std::string& fault :
                 Game::Components::Bubbles::Cutscene::FindSpeechWithoutText(*director->GetTimeline(), has))
                ADD_FAILURE() << "\"" << component.GetNode().Path() << "\": " << fault;
        }
        // Classes derived from Text count as text, while the other kind is matched by its exact
        // class name, so a class derived from it is passed over.
        const bool isText = dynamic_cast<Text*>(&component) != nullptr;
        if (!isText && TypeNameOf(component) != "LocalizeComponent")
            return;
        // Reads the key through the registered fields, which takes an entry for the component's
        // own class; an entry for its base does not serve.
        const FieldList fields = TypeRegistry::Of(component)->FieldsOf(component);
        // The key may be registered under either name, and "key" wins if both exist. A component
        // with neither, or with an empty key, is not reported.
        const Field* field = fields.Find("key") ? fields.Find("key") : fields.Find("m_key");
        const std::string* key = field ? field->As<std::string>() : nullptr;
        if (key && !key->empty() && !_strings.Find(*key))
            ADD_FAILURE() << "\"" << component.GetNode().Path() << "\" shows the unknown string \"" << *key << "\"";
    }

    Platform::StringTable _strings = Platform::StringTable::Load(Platform::SystemLanguage::English);
    // Filled by the subscription in AllLoadStrictly and emptied by Check.
    std::vector<Template> _inlineTemplates;
};

TEST_F(ShippedAssets, AllLoadStrictly) {
    // Subscribed before the first load, so that no template written in place is missed.
    Subscription watch = NodeBlueprint::OnInlineTemplateRead().Subscribe(
        Callback<Template>::Unowned([this](const Template& written) { _inlineTemplates.push_back(written); }));

    // Reads each JSON file as plain data first, including those that no typed loader below takes.
    for (const std::string& file : Assets::List(".json"))
        Check(file, [&] { Assets::ReadJson(file); });
    for (const std::string& path : PathsOf(Assets::ConfigSuffix))
        Check(path, [&] { Assets::LoadConfig(path); });
    for (const std::string& path : PathsOf(AnimationClip::Suffix))
        Check(path, [&] { AnimationClip::Load(path); });
    for (const std::string& path : PathsOf(SkeletonAsset::Suffix))
        Check(path, [&] { SkeletonAsset::Load(path); });
    for (const std::string& path : PathsOf(Assets::TemplateSuffix))
        Check(path, [&] { CheckTemplate(Template::Load(path)); });

    // If the listing came back empty, the loops above would pass without checking anything; one
    // template known to exist rules that out.
    EXPECT_THAT(PathsOf(Assets::TemplateSuffix), testing::Contains("ui/kit/popup"));
    // The callback holds a bare pointer to the fixture, so it is removed while the fixture still
    // lives.
    watch.Dispose();
}

/// The game finds the configurations of a type from the bake's index alone; a document left out of it is read whole at
/// every start to learn its type.
TEST_F(ShippedAssets, EveryConfigurationIsIndexedByItsType) {
    // The index maps a file's path, suffix included, to the name of its type.
    const Json index = Json::Parse(Files::ReadText(Assets::BakedFolder() / "config_types.json"));
    for (const std::string& file : Assets::List(Assets::ConfigSuffix)) {
        SCOPED_TRACE(file);
        const Json* indexed = index.Find(file);
        // Stops the test at the first file that the index lacks, because the entry is dereferenced
        // below.
        ASSERT_NE(indexed, nullptr) << "the index does not hold it";
        const Json document = Assets::ReadJson(file);
        const Json* type = document.Find("$type");
        // A document without "$type" must stand in the index with an empty string, not be left
        // out.
        EXPECT_EQ(indexed->AsString(), type ? type->AsString() : std::string());
    }
}

}
}
