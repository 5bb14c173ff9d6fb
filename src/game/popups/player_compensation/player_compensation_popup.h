#pragma once

#include "core/resource_system/resource_case.h"
#include "core/views/view.h"
#include "game/components/rewards/reward_box.h"

/// The popup in which the support team's gifts arrive.
namespace Pelagrin::Game::Popups {

ENUM(CompensationMessageType, Custom = 0, PlayerSupport = 1, WeNoticedProblem = 2, PlayerNoticedProblem = 3,
     PlayerHonestly = 4);

/// The three lines of a message that the support team wrote themselves.
struct CustomCompensation {
    std::optional<std::string> SorryLine;
    std::optional<std::string> SummaryLine;
    std::optional<std::string> CompensationLine;

    /// Lines separated by line feeds; with fewer than three, all three stay empty.
    static CustomCompensation Parse(std::string_view text);
};

class PlayerCompensationInput final : public Object {
public:
    PlayerCompensationInput(CompensationMessageType type, std::vector<Core::ResourceSystem::ResourceCase> cases,
                            CustomCompensation custom)
        : CompensationMessageType(type), ResourceCases(std::move(cases)), CustomCompensation(std::move(custom)) {}

    Popups::CompensationMessageType CompensationMessageType;
    std::vector<Core::ResourceSystem::ResourceCase> ResourceCases;
    Popups::CustomCompensation CustomCompensation;
};

class IPlayerCompensationPopupView : public IView<PlayerCompensationInput> {
public:
    /// The player has claimed.
    Event<> OnClose;

    virtual Components::RewardBoxData RewardBoxData() const = 0;
};

/// Splits a list into `targetCount`-sized groups or smaller, as even as they come: 7 into 4 and 3.
template <class T>
std::vector<std::vector<T>> DivideList(const std::vector<T>& list, int targetCount) {
    std::vector<std::vector<T>> groups;
    const int size = static_cast<int>(list.size());
    const int count = targetCount > 0 ? (size + targetCount - 1) / targetCount : 0;
    if (count < 1)
        return groups;
    size_t next = 0;
    for (int group = 0; group < count; ++group) {
        const int length = size / count + (group < size % count ? 1 : 0);
        groups.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(next),
                            list.begin() + static_cast<std::ptrdiff_t>(next + static_cast<size_t>(length)));
        next += static_cast<size_t>(length);
    }
    return groups;
}

}
