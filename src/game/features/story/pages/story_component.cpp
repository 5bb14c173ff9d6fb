/*
 * Remembers which no-skip pages the player has visited, so that a skip can stop at the first one
 * left, and links a stage's story data on creation.
 */
#include "game/features/story/pages/story_component.h"
#include "runtime/format.h"

#include "runtime/type_registry.h"

#include <algorithm>

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(StorySkipData);
REGISTER_TYPE(StoryComponent);

void StorySkipData::MarkPageVisited(const std::string& pageId) {
    if (m_noSkipPages && std::ranges::find(*m_noSkipPages, pageId) != m_noSkipPages->end())
        VisitedPages.insert(pageId);
}

std::optional<std::string> StorySkipData::GetSkipDestination() const {
    if (!m_noSkipPages)
        return std::nullopt;
    // Follows the list's order: with a, b, c listed and a and c visited, the result is b.
    for (const std::string& page : *m_noSkipPages)
        if (!VisitedPages.contains(page))
            return page;
    return std::nullopt;
}

void StoryComponent::WhenCreated() {
    if (m_storyData)
        m_storyData->Link();
}

}
