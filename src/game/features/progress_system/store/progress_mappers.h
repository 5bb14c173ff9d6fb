#pragma once

#include "core/data/progress_type.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Features::ProgressSystem {

struct PlayerProgressModel;

class ProgressMapperService final : public virtual Object {
public:
    /// Sets the field of that type from JSON text. Null leaves it as it is; so does unreadable text, which is logged.
    PlayerProgressModel& MapValueTo(Core::Data::ProgressType progressType, const std::string& value,
                                    PlayerProgressModel& target) const;
};

/// The preference key of an entry that its record saves apart from the others.
std::string CustomKeyOf(Core::Data::ProgressType type, const std::string& key);

/// Puts the data of a record together from the entries that it saves apart.
class IMapperDeserializer : public virtual Object {
public:
    virtual Core::Data::ProgressType ProgressType() const = 0;
    virtual std::string ComposeObject(const std::vector<std::string>& keys) const = 0;
    virtual void ClearSaves(const std::vector<std::string>& keys) = 0;
};

class TellAgainMapperDeserializer : public IMapperDeserializer {
public:
    std::string ComposeObject(const std::vector<std::string>& keys) const override;
    void ClearSaves(const std::vector<std::string>& keys) override;
};

class StoryDefaultTellAgainMapperDeserializer final : public TellAgainMapperDeserializer {
public:
    Core::Data::ProgressType ProgressType() const override { return Core::Data::ProgressType::TellAgainData; }
};

class StorySpecialTellAgainMapperDeserializer final : public TellAgainMapperDeserializer {
public:
    Core::Data::ProgressType ProgressType() const override { return Core::Data::ProgressType::StorySpecialTellAgain; }
};

}
