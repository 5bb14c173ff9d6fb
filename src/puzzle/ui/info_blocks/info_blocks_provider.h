#pragma once

#include "puzzle/ui/info_blocks/block_providers.h"

namespace Mahjong::UI {

class IInfoBlocksProvider : public virtual Object {
public:
    /// What is at stake, in the order a popup shows it. `descriptionText` is borrowed to measure with.
    virtual std::vector<InfoBlockGroup> Generate(const SessionResult& sessionResult, Text& descriptionText,
                                                 const InfoBlockKeys& take, const InfoBlockKeys& ignore) = 0;
};

class InfoBlocksProvider final : public IInfoBlocksProvider {
public:
    std::vector<InfoBlockGroup> Generate(const SessionResult& sessionResult, Text& descriptionText,
                                         const InfoBlockKeys& take, const InfoBlockKeys& ignore) override;

private:
    std::string Compose(const InfoBlockGroup& group, Text& descriptionText) const;

    InjectAll<ISingleInfoBlockProvider> _providers;
    Inject<ILocalization> _localization;
};

}
