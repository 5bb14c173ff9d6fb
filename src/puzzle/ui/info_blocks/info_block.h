#pragma once

#include "engine/scene/template.h"

namespace Mahjong::UI {

/// One thing that is at stake in a level: a picture and a line about it.
struct InfoBlockItem {
    Pelagrin::Template Template;
    std::string Description;
};

/// The blocks that a popup shows at one time.
struct InfoBlockGroup {
    /// The header, already translated; empty when there is none.
    std::string ExtraKey;
    std::vector<InfoBlockItem> Items;
    std::string FullDescription;
};

using InfoBlockKeys = std::vector<std::string>;

class InfoBlocksConfig final : public Object {
public:
    struct Group {
        std::string Key;
        std::string LocalizeKey;
        Pelagrin::Template Template;

        FIELDS(Key, LocalizeKey, Template);
    };

    std::vector<Group> Groups;

    /// The first of that key, or null.
    const Group* Find(std::string_view key) const {
        const auto group = std::ranges::find(Groups, key, &Group::Key);
        return group == Groups.end() ? nullptr : &*group;
    }

    FIELDS(Groups);
};

}
