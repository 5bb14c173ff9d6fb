/*
 * One component keeps an ordered list of skins and puts the whole list on the skeleton after each
 * change, whether from code or from a timeline marker. The other takes the skeleton's size at its
 * initial scale, measured once if it is not given, and on each update scales the skeleton by the
 * ratio of the rectangle to that size.
 */
#include "game/utilities/skeleton_helpers.h"

#include "kits/cabbage/skin_markers.h"

namespace Pelagrin::Game::Utilities {

REGISTER_TYPE(AddSkinSkeletonGraphic, OPERATION(AddSkin), OPERATION(RemoveSkin), OPERATION(ForceApply));
REGISTER_TYPE(SkeletonGraphicRespectRectTransform);

void AddSkinSkeletonGraphic::AddSkin(const std::string& skinName) {
    Skins.push_back(skinName);
    ForceApply();
}

void AddSkinSkeletonGraphic::RemoveSkin(const std::string& skinName) {
    // Takes out one entry, so a skin added twice is still worn after one removal.
    RemoveFirst(Skins, skinName);
    ForceApply();
}

void AddSkinSkeletonGraphic::ReplaceSkin(const std::string& original, const std::string& replacement) {
    if (const auto found = std::ranges::find(Skins, original); found != Skins.end()) {
        *found = replacement;
        ForceApply();
    }
}

void AddSkinSkeletonGraphic::ForceApply() {
    if (!IsRunning())
        return;
    const Handle<SkeletonAnimation> skeleton = GetComponent<SkeletonAnimation>();
    // Remembering which data was dressed lets Update notice when the skeleton has other data, and
    // dress it again.
    _dressed = &skeleton->Data();
    skeleton->SetSkins(Skins);
}

void AddSkinSkeletonGraphic::Update() {
    if (_dressed != &GetComponent<SkeletonAnimation>()->Data())
        ForceApply();
}

void AddSkinSkeletonGraphic::OnNotify(TimelineMarker& marker) {
    using namespace Vantrel::Cabbage;
    if (const auto* add = dynamic_cast<AddSkinMarker*>(&marker))
        AddSkin(add->SkinName);
    else if (const auto* remove = dynamic_cast<RemoveSkinMarker*>(&marker))
        RemoveSkin(remove->SkinName);
    else if (const auto* replace = dynamic_cast<ReplaceSkinMarker*>(&marker))
        ReplaceSkin(replace->Original, replace->Replacement);
}

void SkeletonGraphicRespectRectTransform::WhenCreated() {
    if (!_skeletonGraphic)
        _skeletonGraphic = Handle<SkeletonAnimation>::Lasting(GetComponent<SkeletonAnimation>().Get());
    if (_initialSize == Vec2(0)) {
        // The scale must be set before measuring, since RespectRectTransform multiplies this same
        // scale by the growth.
        SetScale(_initialSkeletonScale.x, _initialSkeletonScale.y);
        _initialSize = _skeletonGraphic->GetSkeleton().Bounds().Size();
    }
}

bool SkeletonGraphicRespectRectTransform::RespectRectTransform() {
    if (GetNode().Size() == Vec2(0) || _initialSize.x * _initialSize.y == 0 || _initialSkeletonScale == Vec2(0))
        return false;
    // A 400 by 300 rectangle over an initial size of 200 by 100 grows by 2 and 3. With the aspect
    // ratio preserved both axes take 2, so the skeleton fits inside.
    Vec2 growth = GetNode().Size() / _initialSize;
    if (_preserveAspectRatio)
        growth = Vec2(std::min(growth.x, growth.y));
    SetScale(_initialSkeletonScale.x * growth.x, _initialSkeletonScale.y * growth.y);
    return true;
}

void SkeletonGraphicRespectRectTransform::SetScale(float x, float y) {
    Skeleton& skeleton = _skeletonGraphic->GetSkeleton();
    skeleton.Scale = {x, y};
    if (_setToSetupPoseWhenScaling)
        skeleton.SetToSetupPose();
    skeleton.UpdateWorldTransform();
}

}
