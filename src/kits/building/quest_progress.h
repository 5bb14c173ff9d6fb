#pragma once

#include "kits/building/progress.h"

namespace Vantrel::Building {

/// Where the saves of building quests are kept. A quest that was never saved reads as an empty progress, and an
/// empty id as none.
class IQuestSaves : public virtual Object {
public:
    virtual Ref<BuildingModeProgressData> ProgressData() const = 0;
    /// The id of the current progress: the one loaded or saved last.
    virtual std::string GetBuildingQuestId() const = 0;
    /// Saves a copy of the current progress under the id.
    virtual void SetBuildingQuestId(const std::string& id) = 0;
    /// Also makes it the current progress.
    virtual Ref<Progress> LoadProgress(const std::string& questId) = 0;
    virtual Ref<Progress> GetProgress(const std::string& questId) const = 0;
    virtual void SaveProgress(Ref<Progress> progress, bool notify) = 0;
    virtual void ResetProgress(const std::string& questId) = 0;
    virtual void ClearData() = 0;
};

/// The saves of one story.
class IStoryQuestProgress : public virtual IQuestSaves {
public:
    Ref<Progress> GetInfoProgress(const std::string& questId) const { return GetProgress(questId); }
};

class IStoryDefaultQuestProgress : public virtual IStoryQuestProgress {};
class IStorySpecialQuestProgress : public virtual IStoryQuestProgress {};

/// The saves of the story being played.
class IStoryQuestProgressProvider : public virtual IQuestSaves {};

}
