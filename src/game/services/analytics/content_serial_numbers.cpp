#include "game/services/analytics/content_serial_numbers.h"

#include "runtime/format.h"

namespace Pelagrin::Game::Services {

using namespace Core::Data;

namespace {

using Numbers = ContentSerialNumbers::Numbers;

/// An id that comes again keeps its first number, and uses up another.
Numbers Numerate(const std::vector<std::string>& ids) {
    Numbers numbers;
    int last = 0;
    for (const std::string& id : ids)
        numbers.try_emplace(id, ++last);
    return numbers;
}

int NumberOf(const Numbers& numbers, const std::string& id) {
    const auto found = numbers.find(id);
    return found == numbers.end() ? 0 : found->second;
}

void AppendRepairs(const QuestData& quest, std::vector<std::string>& ids) {
    for (const QuestData::BlockData& block : quest.BlockSequence) {
        for (const QuestData::RepairChainData& chain : block.Chains) {
            for (const QuestData::RepairData& repair : chain.Repairs)
                ids.push_back(repair.Id);
        }
    }
}

}

ContentSerialNumbers::ContentSerialNumbers(StoryType storyType) {
    const Ref<Roadmap> roadmap = _storyProvider->Roadmap(storyType);
    const Ref<MapperData> quests = _storyProvider->MapperData(storyType);
    if (!roadmap || !quests)
        return;

    std::vector<std::string> cinematics, repairs, stages, chapters;
    for (const Ref<Stage>& stage : roadmap->Stages()) {
        if (stage->Type == StageType::Cinematic)
            cinematics.push_back(stage->Id);
        else if (stage->Type != StageType::Empty && !stage->IgnoreProgress)
            stages.push_back(stage->Id);
        if (const Ref<QuestData> quest = quests->GetQuestDataByID(stage->Id))
            AppendRepairs(*quest, repairs);
    }
    for (const Ref<Chapter>& chapter : roadmap->Chapters)
        chapters.push_back(chapter->Id);

    Cinematics = Numerate(cinematics);
    Repairs = Numerate(repairs);
    NumeratedStages = Numerate(stages);
    NumeratedChapters = Numerate(chapters);
}

std::optional<std::string> ContentSerialNumbers::GetChapterSerialString(const std::string& chapterId) const {
    const int number = NumberOf(NumeratedChapters, chapterId);
    return number > 0 ? std::optional(Format("Chapter {0}", number)) : std::nullopt;
}

int ContentSerialNumbers::GetCurrentQuestNumber(const std::string& stageId) const {
    return NumberOf(NumeratedStages, stageId);
}

int ContentSerialNumberProvider::GetRepairNumber(const std::string& repairId) const {
    return NumberOf(Current().Repairs, repairId);
}

int ContentSerialNumberProvider::GetCinematicNumber(const std::string& cinematicId) const {
    return NumberOf(Current().Cinematics, cinematicId);
}

const ContentSerialNumbers& ContentSerialNumberProvider::Current() const {
    if (_storyRoadmapProgressProvider->StoryType() == StoryType::Default)
        return *_contentSerialNumberDefault;
    return *_contentSerialNumberSpecial;
}

}
