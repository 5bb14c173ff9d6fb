/*
 * Keeps the list of skins a character wears and passes it on to its skeleton. Callers, timeline
 * markers and restored saves change `Skins`, and changes reach the skeleton through `Apply`, which
 * leaves out names the skeleton does not know. The authored list in `m_skins` is only read here
 * and is what the character falls back to.
 */
#include "kits/cabbage/composite_skin.h"

#include "kits/cabbage/skin_markers.h"
#include "runtime/diagnostics.h"
#include "runtime/strings.h"

#include <fmt/format.h>

namespace Vantrel::Cabbage {

using namespace Pelagrin;

REGISTER_TYPE(CompositeSkin, OPERATION(ForceApply), OPERATION(ApplyInitialSkin));
REGISTER_TYPE(SkinTrack);
REGISTER_TYPE(RestoreSkins);
REGISTER_TYPE(CompositeAnimation);

void CompositeAnimation::WhenStarted() {
    if (const Handle<SkeletonAnimation> skeleton = GetComponent<SkeletonAnimation>()) {
        for (size_t index = 0; index < m_animations.size(); ++index) {
            // With the default first index of 1, two animations take tracks 1 and 2.
            skeleton->SetAnimation(m_firstTrackIndex + static_cast<int>(index), m_animations[index], true);
        }
    }
}

void CompositeSkin::WhenCreated() {
    // A copy, so that later changes leave the authored list intact for `ApplyInitialSkin` and for
    // the fallback in `Apply`.
    Skins = m_skins;
}

void CompositeSkin::WhenEnabled() {
    _renderer = GetComponent<SkeletonAnimation>();
    Apply();
}

void CompositeSkin::ForceApply() {
    if (IsRunning()) {
        Apply();
    }
}

void CompositeSkin::AddSkin(const std::string& name) {
    if (std::ranges::find(Skins, name) == Skins.end()) {
        Skins.push_back(name);
        Apply();
    }
}

void CompositeSkin::RemoveSkin(const std::string& name) {
    if (const auto found = std::ranges::find(Skins, name); found != Skins.end()) {
        Skins.erase(found);
    }
    Apply();
}

void CompositeSkin::ReplaceSkin(const std::string& original, const std::string& replacement) {
    if (const auto found = std::ranges::find(Skins, original); found != Skins.end()) {
        *found = replacement;
        Apply();
    }
}

void CompositeSkin::ApplyInitialSkin() {
    // Order counts in this comparison, since later skins win: "a, b" differs from "b, a".
    if (Skins != m_skins) {
        Skins = m_skins;
        ForceApply();
    }
}

void CompositeSkin::Apply() {
    if (!_renderer) {
        return;
    }
    // Removing the last skin ends up here, so the character returns to the authored combination.
    if (Skins.empty()) {
        Skins = m_skins;
    }
    std::vector<std::string> found;
    for (const std::string& name : Skins) {
        if (name.empty()) {
            continue;
        }
        // Unknown names are kept from the skeleton but stay in `Skins`, so the next apply reports
        // them again.
        if (_renderer->Data().FindSkin(name)) {
            found.push_back(name);
        } else {
            Diagnostics::Error(
                fmt::format("Tried to apply invalid skin \"{}\" to character {}", name, GetNode().Name()));
        }
    }
    _renderer->SetSkins(std::move(found));
}

void CompositeSkin::OnNotify(Playable&, INotification& notification, Object*) {
    if (const auto* add = dynamic_cast<const AddSkinMarker*>(&notification)) {
        AddSkin(add->SkinName);
    } else if (const auto* remove = dynamic_cast<const RemoveSkinMarker*>(&notification)) {
        RemoveSkin(remove->SkinName);
    } else if (const auto* replace = dynamic_cast<const ReplaceSkinMarker*>(&notification)) {
        ReplaceSkin(replace->Original, replace->Replacement);
    }
}

void RestoreSkins::Store(TellAgain::SaveData& data, Node& target) {
    if (const Handle<CompositeSkin> skin = target.GetComponent<CompositeSkin>()) {
        data.Set(std::string(Key), Join(",", skin->Skins));
    }
}

void RestoreSkins::Restore(const TellAgain::SaveData& data, Node& target) {
    const Handle<CompositeSkin> skin = target.GetComponent<CompositeSkin>();
    std::string joined;
    if (skin && data.Get(Key, joined)) {
        // The order survives the round trip. The comma is the separator, so a skin name must not
        // contain one.
        skin->Skins = Split(joined, ',');
        skin->ForceApply();
    }
}

}
