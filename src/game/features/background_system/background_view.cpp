/*
 * Displays the picture behind the main screen and reveals its pieces. Slots count from 1 for
 * callers and from 0 in the list, and `HasSlot` guards the lookups by slot. A piece may consist of
 * several parts, some of which give way to a later piece. `UpdatePuzzles` and `EnablePuzzles`
 * switch parts at once, while `ShowPuzzlePiece` swaps old art for new through a growing round mask
 * and removes the mask when the sparkles are over.
 */
#include "game/features/background_system/background_view.h"

#include "core/logging/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/features/background_system/puzzle_view.h"
#include "runtime/collections.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

namespace {

using Parts = std::vector<Handle<SpriteRenderer>>;

/// A round mask that grows from a slot, and the sparkles on what it has uncovered.
class BackgroundPieceAnimation final : public Component {
public:
    Task<> StartFlow(Parts parts, float radius) {
        constexpr float FadeStart = 1;
        constexpr float FadeTime = 0.2f;

        _particle1->Play();
        // The mask is one unit across, so its scale is a diameter: a radius of 3 needs scale 6.
        // The image fades from 1 to 1.2 seconds, after the mask has finished at its default time
        // of 0.85.
        Sequence(this)
            .Insert(0, Tweens::Scale(_mask, 2 * radius, _maskAnimationTime).SetEase(Ease::Linear))
            .Insert(FadeStart, Tweens::Fade(_image, 0, FadeTime));
        // The sparkles start after two thirds of the mask's growth, about 0.57 seconds by default.
        // Without shining parts the flow ends at that point.
        co_await Delay(_maskAnimationTime / 3 * 2, DestroyToken());
        if (!parts.empty())
            co_await OnMaskComplete(parts);
    }

private:
    void WhenCreated() override { _mask->SetLocalScale(0); }

    Task<> OnMaskComplete(const Parts& parts) {
        _particle1->GetNode().SetActive(false);
        float seconds = 0;
        for (const Handle<SpriteRenderer>& part : parts) {
            const auto sparkles = _particle2.Instantiate<ParticleSystem>(GetNode());
            sparkles->GetNode().SetPosition(part->GetNode().Position());
            sparkles->ShapeSprite = part->Sprite;
            sparkles->Play();
            // All sparkles come from one template and start together, so the last one's duration
            // serves for all of them.
            seconds = sparkles->TotalDuration();
        }
        // The sparkles are children of this node, which the caller destroys after the flow, so the
        // flow has to last as long as they do.
        return Delay(seconds, DestroyToken());
    }

    /// One unit across at scale 1.
    Handle<Node> _mask;
    float _maskAnimationTime = 0.85f;
    /// The piece, lying where it landed.
    Handle<SpriteRenderer> _image;
    Handle<ParticleSystem> _particle1;
    Template _particle2;

    FIELDS(_mask, _maskAnimationTime, _image, _particle1, _particle2);
};

float DistanceToFarthestCorner(Vec2 point, const Rect& box) {
    // Takes the larger distance on each axis. For a box from (0, 0) to (4, 2) and the point (1,
    // 1), the distances are (1, 1) and (3, 1), so the result is the length of (3, 1), about 3.16.
    return glm::length(glm::max(glm::abs(box.Min() - point), glm::abs(box.Max() - point)));
}

class BackgroundSystemView final : public Component, public IBackgroundSystemView {
public:
    Handle<Camera> RenderCamera() const override { return _renderCamera; }
    Handle<Node> PuzzleFlyStartPoint() const override { return _puzzleFlyStartPoint; }
    void SetActive(bool active) override { GetNode().SetActive(active); }
    void Dispose() override { GetNode().Destroy(); }

    void UpdatePuzzles(int count) override {
        const auto show = [count](const std::vector<PuzzlePieceConfig>& parts) {
            // A part that piece 3 replaces is visible at a count of 2 and hidden at 3.
            for (const PuzzlePieceConfig& part : parts)
                part.SetVisible(!part.OverrideAfter || count < part.OverrideWithPieceIndex);
        };
        // This only fills slots and does not empty them again. At a count of 0 the loop does not
        // run, and the starting art keeps its state as well.
        for (int index = 0; index < std::min(count, Count(_puzzlePoints)); ++index) {
            _puzzlePoints[index]->EmptyPuzzleImage().SetActive(false);
            show(_puzzlePoints[index]->PuzzlePiece());
            show(_additionalStartElements);
        }
    }

    void SetupPuzzleText(const std::vector<int>& levels, const Core::Services::ILocalization& localization) override {
        // A picture without slots is the coming-soon one, which shows a single text instead of
        // levels.
        if (_puzzlePoints.empty()) {
            _comingSoonText->SetText(localization.Localize("ui/text/26"));
            return;
        }
        if (levels.size() != _puzzlePoints.size())
            Log::Feature::Error(OutOfRange);
        // After a mismatch is logged, the slots that do have a level still get their text.
        for (size_t index = 0; index < std::min(levels.size(), _puzzlePoints.size()); ++index)
            _puzzlePoints[index]->SetupText(levels[index], localization);
    }

    void EnablePuzzles(bool enabled) override {
        for (const Handle<PuzzleView>& slot : _puzzlePoints) {
            slot->EmptyPuzzleImage().SetActive(!enabled);
            // Overrides are ignored here: parts that a later piece replaces are shown too, and the
            // starting art is left alone.
            for (const PuzzlePieceConfig& part : slot->PuzzlePiece())
                part.SetVisible(enabled);
        }
    }

    bool HasPuzzleSlot(int slot) const override { return HasSlot(slot); }

    Handle<Node> GetCurrentPuzzlePosition(int slot) const override {
        if (HasSlot(slot))
            return &_puzzlePoints[slot - 1]->EmptyPuzzleImage();
        Log::Feature::Error(OutOfRange);
        return _puzzleFlyStartPoint;
    }

    Task<> ShowPuzzlePiece(int slot) override {
        if (!HasSlot(slot))
            co_return;
        const Handle<PuzzleView> point = _puzzlePoints[slot - 1];
        const Parts overridden = PartsOverriddenBy(slot);
        Rect box;
        Parts shining;
        // Sets how a part reacts to the mask and widens the box to include it, so that the mask
        // can grow far enough to cover both old and new art.
        const auto mask = [&box](SpriteRenderer& part, MaskInteraction interaction) {
            part.MaskInteraction = interaction;
            const Rect bounds = part.WorldBounds();
            box = Rect::FromMinMax(glm::min(box.Min(), bounds.Min()), glm::max(box.Max(), bounds.Max()));
        };
        // Old art shows outside the mask and new art inside it, so the growing circle replaces one
        // with the other.
        for (const Handle<SpriteRenderer>& part : overridden)
            mask(*part, MaskInteraction::VisibleOutside);
        for (const PuzzlePieceConfig& part : point->PuzzlePiece()) {
            part.SetVisible(true);
            mask(*part.PartSpriteRenderer, MaskInteraction::VisibleInside);
            if (!part.DisableShine)
                shining.push_back(part.PartSpriteRenderer);
        }

        const Vec3 center = point->EmptyPuzzleImage().Position();
        point->EmptyPuzzleImage().SetActive(false);
        const auto reveal = _backgroundPieceAnimationTemplate.Instantiate<BackgroundPieceAnimation>(GetNode());
        reveal->GetNode().SetPosition(center);
        // Measured from the slot to the farthest corner of the box, so at full size the circle
        // covers every part.
        co_await reveal->StartFlow(shining, DistanceToFarthestCorner(center, box));

        // The new parts must be freed from the mask before the reveal is destroyed, since they are
        // visible only inside it.
        for (const PuzzlePieceConfig& part : point->PuzzlePiece())
            part.PartSpriteRenderer->MaskInteraction = MaskInteraction::None;
        // The replaced parts are switched off before the mask goes; otherwise they would appear
        // again in full.
        for (const Handle<SpriteRenderer>& part : overridden)
            part->GetNode().SetActive(false);
        reveal->GetNode().Destroy();
    }

private:
    static constexpr const char* OutOfRange = "Argument is out of range";

    bool HasSlot(int slot) const { return slot >= 1 && slot <= Count(_puzzlePoints); }

    Parts PartsOverriddenBy(int slot) const {
        Parts overridden;
        const auto collect = [&](const std::vector<PuzzlePieceConfig>& parts) {
            for (const PuzzlePieceConfig& part : parts) {
                if (part.OverrideAfter && part.OverrideWithPieceIndex == slot)
                    overridden.push_back(part.PartSpriteRenderer);
            }
        };
        // For slot 3 this looks through the pieces of slots 1 and 2. Only earlier pieces and the
        // starting art can be replaced.
        for (int earlier = 0; earlier < slot - 1; ++earlier)
            collect(_puzzlePoints[earlier]->PuzzlePiece());
        collect(_additionalStartElements);
        return overridden;
    }

    Handle<Camera> _renderCamera;
    /// Empty on the coming-soon picture.
    std::vector<Handle<PuzzleView>> _puzzlePoints;
    Handle<Node> _puzzleFlyStartPoint;
    Handle<Text> _comingSoonText;
    Template _backgroundPieceAnimationTemplate;
    /// Art that is there from the start, until a piece replaces it.
    std::vector<PuzzlePieceConfig> _additionalStartElements;

    FIELDS(_renderCamera, _puzzlePoints, _puzzleFlyStartPoint, _comingSoonText, _backgroundPieceAnimationTemplate,
           _additionalStartElements);
};

}

REGISTER_TYPE(BackgroundPieceAnimation);
REGISTER_TYPE(BackgroundSystemView);

}
