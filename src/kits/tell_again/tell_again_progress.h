#pragma once

#include "kits/tell_again/save_data.h"

namespace Vantrel::TellAgain {

/// Where the saved states of story scenes are kept.
class ISceneSaves : public virtual Object {
public:
    virtual void Save(const std::string& saveId, SceneSaveData data) = 0;
    virtual std::optional<SceneSaveData> Load(const std::string& saveId) const = 0;
    virtual bool HasData(const std::string& saveId) const = 0;
    virtual void Delete(const std::string& saveId) = 0;
    virtual void ClearData() = 0;
};

/// The saves of one story.
class ITellAgainProgress : public virtual ISceneSaves {};
class ITellAgainDefaultProgress : public virtual ITellAgainProgress {};
class ITellAgainSpecialProgress : public virtual ITellAgainProgress {};

/// The saves of the story being played.
class ITellAgainProgressProvider : public virtual ISceneSaves {};

}
