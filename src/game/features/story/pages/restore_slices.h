#pragma once

#include "kits/tell_again/restore_service.h"

namespace Pelagrin::Game::Features::Story {

/// Where a character stands, how it breathes, stands, faces, looks and feels.
class RestoreCharacter final : public Vantrel::TellAgain::IRestorableSlice {
public:
    void Store(Vantrel::TellAgain::SaveData& data, Node& target) override;
    void Restore(const Vantrel::TellAgain::SaveData& data, Node& target) override;
};

/// The skins of a composite skin, joined with ",".
class RestoreCompositeSkin final : public Vantrel::TellAgain::IRestorableSlice {
public:
    void Store(Vantrel::TellAgain::SaveData& data, Node& target) override;
    void Restore(const Vantrel::TellAgain::SaveData& data, Node& target) override;
};

/// Which of a selectable wrapper's interchangeable contents shows. A record without it shows the first again.
class RestoreSelectableWrapper final : public Vantrel::TellAgain::IRestorableSlice {
public:
    void Store(Vantrel::TellAgain::SaveData& data, Node& target) override;
    void Restore(const Vantrel::TellAgain::SaveData& data, Node& target) override;
};

/// What each track of a skeleton plays, and how far.
class RestoreSkeletonAnimations final : public Vantrel::TellAgain::IRestorableSlice {
public:
    static std::string GetTrackKey(std::string_view format, int index);
    void Store(Vantrel::TellAgain::SaveData& data, Node& target) override;
    void Restore(const Vantrel::TellAgain::SaveData& data, Node& target) override;
};

/// A skeleton's scale, which flips it.
class RestoreSkeletonFlip final : public Vantrel::TellAgain::IRestorableSlice {
public:
    void Store(Vantrel::TellAgain::SaveData& data, Node& target) override;
    void Restore(const Vantrel::TellAgain::SaveData& data, Node& target) override;
};

/// Keeps the pages of the story beside it that the player has seen, in the scene's shared record.
class RestoreStory final : public Component {
public:
    static constexpr std::string_view SKIP_DATA_KEY = "visitedPages";

    struct SkipSaveData {
        std::vector<std::string> m_visitedPages;
        FIELDS(m_visitedPages);
    };

    void GetSharedPayload(Vantrel::TellAgain::SaveData& data);
    void SetSharedPayload(Vantrel::TellAgain::SaveData& data);

private:
    void WhenCreated() override;

    InjectOptional<Vantrel::TellAgain::IRestoreService> _restoreService;
};

}
