/*
 * Ends a cloud blocker at once or with an animation. Dispose hands the mode Dispose straight to
 * the base class, and the other modes go to BlowAway. That one runs a PlayCloud per cloud beside
 * the overlap updates of the views, and reaches the base Dispose only when all of them have ended.
 */
#include "puzzle/mechanics/cloud/cloud_blocker_view.h"

#include "puzzle/mechanics/views/over_time.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(CloudBlockerView);

void CloudBlockerView::Dispose(DisposeArgs args) {
    if (args.DestroyMode == DestroyModes::Dispose)
        BlockerViewBase::Dispose(args);
    else
        BlowAway(args);
}

Task<> CloudBlockerView::BlowAway(DisposeArgs args) {
    if (args.DestroyMode == DestroyModes::Instant)
        _debris->Adopt(GetNode());
    _debris->Burst(_particle->GetNode(), ChipLayer() + 1);
    PlaySound(BlockersSoundType::CloudsDestroy);
    VibrateMedium();

    std::vector<Task<>> steps;
    for (const Cloud& cloud : _clouds)
        steps.push_back(PlayCloud(cloud));
    for (const Ref<ISpriteView>& view : _views)
        steps.push_back(view->UpdateOverlap(false));
    co_await WhenAll(std::move(steps));
    BlockerViewBase::Dispose(args);
}

// Works on its own copy of the cloud, as it outlives the caller's loop. The starting alpha and
// scale are read after the delay, so the animation sets out from what the sprite shows then.
Task<> CloudBlockerView::PlayCloud(Cloud cloud) {
    co_await Delay(cloud.Delay(), Ct());
    const float alpha = cloud._sprite->Color.A;
    const Vec3 scale = cloud._sprite->GetNode().LocalScale();
    co_await OverTime(cloud._sprite, cloud.AnimationTime(), Ct(), [=](float time) {
        const float progress = cloud._curve.Evaluate(time);
        cloud._sprite->GetNode().SetLocalScale(Lerp(scale, Vec3(cloud._finalScale), progress));
        cloud._sprite->SetAlpha(Lerp(alpha, 1, progress));
    });
}

}
