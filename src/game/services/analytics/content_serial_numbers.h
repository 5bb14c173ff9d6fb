#pragma once

#include "core/services/story_provider.h"
#include "game/features/progress_system/story_progress.h"

namespace Pelagrin::Game::Services {

/// Numbers one story's content from 1, in roadmap order. An id that is not numbered gives 0, or no text.
class ContentSerialNumbers : public virtual Object {
public:
    using Numbers = std::map<std::string, int>;

    Numbers Cinematics;
    Numbers Repairs;
    /// The building and coming-soon stages that count towards progress.
    Numbers NumeratedStages;
    Numbers NumeratedChapters;

    /// "Chapter 2".
    std::optional<std::string> GetChapterSerialString(const std::string& chapterId) const;
    int GetCurrentQuestNumber(const std::string& stageId) const;

protected:
    explicit ContentSerialNumbers(Core::Data::StoryType storyType);

private:
    Inject<Core::Services::IStoryProvider> _storyProvider;
};

class ContentSerialNumberDefault final : public ContentSerialNumbers {
public:
    ContentSerialNumberDefault() : ContentSerialNumbers(Core::Data::StoryType::Default) {}
};

class ContentSerialNumberSpecial final : public ContentSerialNumbers {
public:
    ContentSerialNumberSpecial() : ContentSerialNumbers(Core::Data::StoryType::Special) {}
};

/// Answers for the story being played.
class ContentSerialNumberProvider final : public Object {
public:
    int GetRepairNumber(const std::string& repairId) const;
    int GetCinematicNumber(const std::string& cinematicId) const;

private:
    const ContentSerialNumbers& Current() const;

    Inject<Features::ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
    Inject<ContentSerialNumberDefault> _contentSerialNumberDefault;
    Inject<ContentSerialNumberSpecial> _contentSerialNumberSpecial;
};

}
