/*
 * Flattens a story's roadmap and quest data into lists of ids and turns each list into a map from
 * id to number. This happens once, in the constructor; the lookups afterwards only search the
 * maps. ContentSerialNumberProvider holds one numbering per story type and picks between them on
 * each call.
 */
#include "game/services/analytics/content_serial_numbers.h"

#include "game/installers/installer_registry.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Services {

using namespace Core::Data;

namespace {

using Numbers = ContentSerialNumbers::Numbers;

/// An id that comes again keeps its first number, and uses up another.
Numbers Numerate(const std::vector<std::string>& ids) {
    Numbers numbers;
    // The counter advances even when the id is already present: A, B, A, C gives A 1, B 2 and C 4.
    int last = 0;
    for (const std::string& id : ids)
        numbers.try_emplace(id, ++last);
    return numbers;
}

// Numbering starts at 1, which leaves 0 free to mean an unknown id.
int NumberOf(const Numbers& numbers, const std::string& id) {
    const auto found = numbers.find(id);
    return found == numbers.end() ? 0 : found->second;
}

std::vector<std::string> GetCinematicIdList(const Roadmap& roadmap) {
    std::vector<std::string> ids;
    for (const Ref<Stage>& stage : roadmap.Stages()) {
        if (stage->Type == StageType::Cinematic)
            ids.push_back(stage->Id);
    }
    return ids;
}

std::vector<std::string> GetProgressStageIdList(const Roadmap& roadmap) {
    std::vector<std::string> ids;
    for (const Ref<Stage>& stage : roadmap.Stages()) {
        // Stages are filtered before numbering, so a skipped one leaves no gap: with a cinematic
        // between two counted stages, those two are 1 and 2.
        if (stage->Type != StageType::Cinematic && stage->Type != StageType::Empty && !stage->IgnoreProgress)
            ids.push_back(stage->Id);
    }
    return ids;
}

std::vector<std::string> GetChapterIdList(const Roadmap& roadmap) {
    std::vector<std::string> ids;
    for (const Ref<Chapter>& chapter : roadmap.Chapters)
        ids.push_back(chapter->Id);
    return ids;
}

std::vector<Ref<QuestData>> GetQuestDataList(const Roadmap& roadmap, const MapperData& mapper) {
    std::vector<Ref<QuestData>> quests;
    for (const Ref<Stage>& stage : roadmap.Stages()) {
        // A stage without quest data yields a null reference and is passed over.
        if (Ref<QuestData> quest = mapper.GetQuestDataByID(stage->Id))
            quests.push_back(std::move(quest));
    }
    return quests;
}

// Repairs are listed by quest, then block, chain and position, and the count runs on across them.
// If the first chain has two repairs, the next chain starts at 3.
std::vector<std::string> GetRepairIdList(const std::vector<Ref<QuestData>>& quests) {
    std::vector<std::string> ids;
    for (const Ref<QuestData>& quest : quests) {
        for (const QuestData::BlockData& block : quest->BlockSequence) {
            for (const QuestData::RepairChainData& chain : block.Chains)
                std::ranges::transform(chain.Repairs, std::back_inserter(ids), &QuestData::RepairData::Id);
        }
    }
    return ids;
}

}

ContentSerialNumbers::ContentSerialNumbers(StoryType storyType) {
    const Ref<Roadmap> roadmap = _storyProvider->Roadmap(storyType);
    const Ref<MapperData> quests = _storyProvider->MapperData(storyType);
    // Without either source all four maps stay empty, so numbers come back as 0 and chapters as no
    // text.
    if (!roadmap || !quests)
        return;

    Cinematics = Numerate(GetCinematicIdList(*roadmap));
    Repairs = Numerate(GetRepairIdList(GetQuestDataList(*roadmap, *quests)));
    NumeratedStages = Numerate(GetProgressStageIdList(*roadmap));
    NumeratedChapters = Numerate(GetChapterIdList(*roadmap));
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

// The story type is read anew each time, so a switch of story applies from the next lookup. Any
// type other than Default uses the special numbering.
const ContentSerialNumbers& ContentSerialNumberProvider::Current() const {
    if (_storyRoadmapProgressProvider->StoryType() == StoryType::Default)
        return *_contentSerialNumberDefault;
    return *_contentSerialNumberSpecial;
}

namespace {

struct ContentSerialNumbersInstaller {
    static void Install(Container& container) {
        InstallService<ContentSerialNumberDefault>(container);
        InstallService<ContentSerialNumberSpecial>(container);
        InstallService<ContentSerialNumberProvider>(container);
    }
};

}

REGISTER_INSTALLER(GlobalServices, ContentSerialNumbersInstaller);

}
