#pragma once

#include "engine/scene/component.h"
#include "kits/storyteller/pages/story_gameplay.h"

#include <optional>
#include <set>

namespace Pelagrin::Game::Features::Story {

/// The pages that a skip must not pass, and those the player has seen.
class StorySkipData final : public Object {
public:
    std::optional<std::vector<std::string>> m_noSkipPages;
    std::set<std::string> VisitedPages;

    const std::optional<std::vector<std::string>>& NoSkipPages() const { return m_noSkipPages; }
    void MarkPageVisited(const std::string& pageId);
    /// The first no-skip page not visited yet; none without a list or when all are visited.
    std::optional<std::string> GetSkipDestination() const;

    FIELDS(m_noSkipPages);
};

/// Marks the cinematic content of one stage in its scene: the story that its stage plays.
class StoryComponent final : public Component {
public:
    const std::string& StageID() const { return m_stageID; }
    const Ref<Vantrel::Storyteller::StoryData>& StoryData() const { return m_storyData; }
    const Ref<StorySkipData>& SkipData() const { return m_skipData; }

private:
    void WhenCreated() override;

    std::string m_stageID;
    Ref<Vantrel::Storyteller::StoryData> m_storyData = Make<Vantrel::Storyteller::StoryData>();
    Ref<StorySkipData> m_skipData;

    FIELDS(m_stageID, m_storyData, m_skipData);
};

}
