/*
 * Replays a finished plan into a draw list, for one camera or, when the camera is null, for the
 * overlay canvases. Items are taken in the plan's sorted order: a world renderer is drawn
 * directly, a sheet through its flattened steps. A sprite mask stays open across neighbouring
 * items that are masked alike, and is closed before a sheet and after the last item.
 */
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/paint_plan.h"
#include "engine/render/placement.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/ui/mask.h"

namespace Pelagrin {

class PaintPlan::Painter {
public:
    Painter(const PaintPlan& plan, DrawList& list, const Camera* camera, std::vector<NodeOverdraw>* tally)
        : _plan(plan), _list(list), _camera(camera), _tally(tally) {}

    void PaintAll() {
        for (const Item& item : _plan._items) {
            if (!IsSeen(item)) {
                continue;
            }
            if (!item.Drawn) {
                // A sheet pushes masks of its own, and a sprite mask left open by the world
                // renderer before it would cut the canvas too.
                UseSpriteMasks({});
                PaintSheet(_plan._sheets[item.SheetIndex]);
            } else if (item.Alpha > 0) {
                UseSpriteMasks(MaskingOf(item));
                Draw(*item.Drawn, item.Alpha);
            }
        }
        UseSpriteMasks({});
    }

private:
    struct Masking {
        MaskInteraction Interaction = MaskInteraction::None;
        int GroupIndex = 0;

        bool operator==(const Masking&) const = default;
    };

    void Draw(Renderer& drawn, float alpha) {
        const std::uint32_t firstIndex = _tally ? _list.IndexCount() : 0;
        _list.BeginPiece(&drawn);
        drawn.Draw(_list, {alpha});
        _list.EndPiece();
        if (_tally)
            _tally->push_back({&drawn.GetNode(), _list.OverdrawSince(firstIndex)});
    }

    bool IsSeen(const Item& item) const {
        // World items are refused without a camera. An overlay has no faced camera, so the
        // comparison below lets it through only when the camera is null; a canvas that faces a
        // camera is drawn by that one alone, whatever its layer.
        if (item.Drawn || _plan._sheets[item.SheetIndex].IsInWorld) {
            return _camera && _camera->Sees(item.Layer);
        }
        return _plan._sheets[item.SheetIndex].FacedCamera == _camera;
    }

    Masking MaskingOf(const Item& item) const {
        const MaskInteraction interaction = item.Drawn->MaskInteraction;
        if (interaction == MaskInteraction::None) {
            return {};
        }
        // Climbs to the nearest group that has masks: from group 3 without any, to its parent 1 if
        // that has some. Group 0, the whole scene, is its own parent, so the test for 0 is what
        // ends the climb.
        int group = item.Within;
        while (group != 0 && _plan._groups[group].Masks.empty()) {
            group = _plan._groups[group].Parent;
        }
        // With no masks there is nothing to be outside of, so the renderer is drawn unmasked.
        // `VisibleInside` keeps its masking even then, as nothing lies inside a mask that is not
        // there.
        const bool hidesNothing = interaction == MaskInteraction::VisibleOutside && _plan._groups[group].Masks.empty();
        return hidesNothing ? Masking{} : Masking{interaction, group};
    }

    /// Neighbours in the order that are masked alike share one drawing of the masks.
    void UseSpriteMasks(Masking masking) {
        if (masking == _masking) {
            return;
        }
        // The old value tells whether a mask is open on the list. At most one sprite mask is open
        // at a time, so one pop is enough.
        if (std::exchange(_masking, masking).Interaction != MaskInteraction::None) {
            _list.PopMask();
        }
        if (masking.Interaction == MaskInteraction::None) {
            return;
        }
        _list.BeginMask();
        for (const SpriteMask* mask : _plan._groups[masking.GroupIndex].Masks) {
            _list.AddSprite(mask->Sprite, PlacementOf(mask->GetNode()), Color::White);
        }
        _list.EndMask(masking.Interaction == MaskInteraction::VisibleInside ? MaskSide::Inside : MaskSide::Outside);
    }

    void PaintSheet(const Sheet& sheet) {
        for (auto step = sheet.Steps.begin(); step != sheet.Steps.end(); ++step) {
            switch (step->Does) {
            case Step::Kind::Enter:
                break;
            case Step::Kind::Draw:
                if (step->Groups.Alpha > 0) {
                    Draw(*step->Drawn, step->Groups.Alpha);
                }
                break;
            case Step::Kind::PushClip:
                _list.PushClip(step->Target->WorldRect());
                break;
            case Step::Kind::PopClip:
                _list.PopClip();
                break;
            case Step::Kind::PushMask:
                // A plain mask that is off the screen shows nothing, so its content can be
                // skipped. An inverted one hides nothing there, so its content must still be
                // drawn.
                if (step->Masking->Inverted || _list.IsVisible(step->Target->WorldRect())) {
                    PushMask(*step->Drawn, step->Masking->Inverted ? MaskSide::Outside : MaskSide::Inside);
                } else {
                    // Jumps to the pop of this same mask, told from nested ones by its target. The
                    // loop's increment then passes over it, so a mask that was not pushed is not
                    // popped either. This needs each push to have its pop later in the steps.
                    step = std::find_if(step, sheet.Steps.end(), [target = step->Target](const Step& later) {
                        return later.Does == Step::Kind::PopMask && later.Target == target;
                    });
                }
                break;
            case Step::Kind::PopMask:
                _list.PopMask();
                break;
            }
        }
    }

    /// The shape masks whatever its colour, even when that is transparent.
    void PushMask(Renderer& shape, MaskSide side) {
        // The renderer belongs to the scene, so its colour has to be put back after drawing. The
        // default context has an alpha of 1, so canvas groups do not thin the mask either.
        const Color color = std::exchange(shape.Color, Color::White);
        _list.BeginMask();
        shape.Draw(_list, {});
        _list.EndMask(side);
        shape.Color = color;
    }

    const PaintPlan& _plan;
    DrawList& _list;
    const Camera* _camera;
    std::vector<NodeOverdraw>* _tally;
    Masking _masking;
};

void PaintPlan::Paint(DrawList& list, const Camera* camera, std::vector<NodeOverdraw>* tally) const {
    Painter(*this, list, camera, tally).PaintAll();
}

}
