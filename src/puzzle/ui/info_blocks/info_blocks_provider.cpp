/*
 * Turns the answers of the bound providers into the groups a popup shows, one for each order that
 * has a block. Local order settles the sequence inside a group, and the map's keys settle the
 * sequence of groups. The label passed in serves as a ruler for the separators, so its text is
 * overwritten along the way.
 */
#include "puzzle/ui/info_blocks/info_blocks_provider.h"

#include "core/services/localization.h"
#include "engine/assets/assets.h"
#include "engine/text/text.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(InfoBlocksConfig);

namespace {

constexpr size_t BlocksInGroup = 2;
/// Descriptions that fit their line above this font size can afford a wider gap.
constexpr float RoomySize = 48;

/// What stands between two descriptions: they share a line as long as they stay readable.
std::string SeparatorOf(const InfoBlockGroup& group, Text& text) {
    std::string line;
    for (const InfoBlockItem& item : group.Items)
        line += item.Description + "  ";
    text.SetText(line);
    // The font size at which the joined line would just fill the label. At size 40, a width of 600
    // and a line of 400 give 60, hence five spaces; a width of 300 and a line of 800 give 15,
    // below the fallback limit of 20, hence a line break.
    const float fittingSize = text.FontSize * text.GetNode().Size().x / text.PreferredSize().x;
    if (fittingSize < text.MinFontSize.value_or(text.FontSize / 2))
        return "\n";
    return std::string(fittingSize > RoomySize ? 5 : 2, ' ');
}

}

std::vector<InfoBlockGroup> InfoBlocksProvider::Generate(const SessionResult& sessionResult, Text& descriptionText,
                                                         const InfoBlockKeys& take, const InfoBlockKeys& ignore) {
    std::vector<Ref<ISingleInfoBlockProvider>> providers = _providers.Items();
    // Stable, so providers with equal local order stay in the sequence in which they were listed.
    std::ranges::stable_sort(providers, {}, [](const auto& provider) { return provider->LocalOrder(); });

    std::map<int, InfoBlockGroup> byOrder;
    for (const Ref<ISingleInfoBlockProvider>& provider : providers) {
        InfoBlockGroup& group = byOrder[provider->Order()];
        // A full group doesn't ask further providers, so the sorting above also decides which
        // blocks are left out.
        if (group.Items.size() == BlocksInGroup)
            continue;
        const std::optional<InfoBlockItem> item = provider->TryGet(sessionResult, take, ignore);
        if (!item)
            continue;
        // The header comes from the first provider that has one and also delivered a block.
        if (group.ExtraKey.empty() && !provider->ExtraKey().empty())
            group.ExtraKey = _localization->Localize(provider->ExtraKey());
        group.Items.push_back(*item);
    }

    std::vector<InfoBlockGroup> groups;
    for (auto& [order, group] : byOrder) {
        // The lookup above creates a group even when every provider of that order declined.
        if (group.Items.empty())
            continue;
        group.FullDescription = Compose(group, descriptionText);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::string InfoBlocksProvider::Compose(const InfoBlockGroup& group, Text& descriptionText) const {
    const std::string separator = SeparatorOf(group, descriptionText);
    // Relies on at least one item, which `Generate` ensures by skipping empty groups.
    std::string descriptions = group.Items.front().Description;
    for (size_t i = 1; i < group.Items.size(); ++i)
        descriptions += separator + group.Items[i].Description;
    if (group.ExtraKey.empty())
        return descriptions;

    // The header holds the sentence's verb, which these languages put last.
    const Platform::SystemLanguage language = _localization->GetLanguageEnum();
    if (language == Platform::SystemLanguage::Japanese || language == Platform::SystemLanguage::Korean)
        return descriptions + group.ExtraKey + "\n";
    // The tag closes after the header's line break, so the taller line applies to the header and
    // not to the descriptions.
    return "<line-height=125%>" + group.ExtraKey + "\n</line-height>" + descriptions;
}

}
