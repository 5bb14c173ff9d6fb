#pragma once

#include "engine/skeleton/skeleton_animation.h"
#include "engine/timeline/timeline_track.h"
#include "kits/tell_again/restore_service.h"

namespace Vantrel::Cabbage {

/// Dresses a skeleton in several skins at once, later ones winning; story code and skin markers change the list.
class CompositeSkin final : public Pelagrin::Component, public Pelagrin::INotificationReceiver {
public:
    /// The current combination, in order.
    std::vector<std::string> Skins;

    /// Applies the skins now, when running.
    void ForceApply();
    /// Appends and applies, unless it is there.
    void AddSkin(const std::string& name);
    /// Removes its first occurrence, and applies either way.
    void RemoveSkin(const std::string& name);
    /// Puts the replacement in the original's place, when that is there.
    void ReplaceSkin(const std::string& original, const std::string& replacement);
    /// Goes back to the authored combination when the list differs from it.
    void ApplyInitialSkin();

    void OnNotify(Pelagrin::Playable& origin, Pelagrin::INotification& notification,
                  Pelagrin::Object* context) override;

private:
    void WhenCreated() override;
    void WhenEnabled() override;
    void Apply();

    std::vector<std::string> m_skins;
    Pelagrin::Handle<Pelagrin::SkeletonAnimation> _renderer;

    FIELDS(Named("Skins", m_skins));
};

/// Loops several animations at once, on consecutive tracks from `m_firstTrackIndex`.
class CompositeAnimation final : public Pelagrin::Component {
private:
    void WhenStarted() override;

    int m_firstTrackIndex = 1;
    std::vector<std::string> m_animations;

    FIELDS(Named("FirstTrackIndex", m_firstTrackIndex), Named("Animations", m_animations));
};

/// Carries the skin markers of a timeline to the bound character's `CompositeSkin`.
class SkinTrack final : public Pelagrin::TrackOf<CompositeSkin> {};

/// "skins": the combination of the object's `CompositeSkin`, joined by commas.
class RestoreSkins final : public TellAgain::IRestorableSlice {
public:
    static constexpr std::string_view Key = "skins";
    void Store(TellAgain::SaveData& data, Pelagrin::Node& target) override;
    void Restore(const TellAgain::SaveData& data, Pelagrin::Node& target) override;
};

}
