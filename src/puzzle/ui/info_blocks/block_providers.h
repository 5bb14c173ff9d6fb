#pragma once

#include "puzzle/ui/fwd.h"
#include "puzzle/ui/info_blocks/info_block.h"

namespace Mahjong::UI {

/// Knows whether one kind of block applies to the running level.
class ISingleInfoBlockProvider : public virtual Object {
public:
    /// Providers of one order form a group, in which `LocalOrder` places them.
    virtual int Order() const = 0;
    virtual int LocalOrder() const { return 0; }
    /// The string key of the group's header.
    virtual std::string ExtraKey() const { return {}; }
    /// `take` asks for blocks that are shown only on request, and `ignore` leaves blocks out.
    virtual std::optional<InfoBlockItem> TryGet(const SessionResult& sessionResult, const InfoBlockKeys& take,
                                                const InfoBlockKeys& ignore) = 0;
};

/// Binds a provider for each kind of block. Among equals, the one bound first is shown first.
void InstallInfoBlockProviders(Container& container);

}
