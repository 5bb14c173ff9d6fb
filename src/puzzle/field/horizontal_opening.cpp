/*
 * Scatters the active tiles to both sides, then starts a delayed flight for each and waits until
 * all have landed. The landing callbacks and the wait share one counter, which also decides when
 * the stage before the end is announced. The start and end stages frame the whole run.
 */
#include "puzzle/field/horizontal_opening.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "puzzle/effects/chip_effect.h"

namespace Mahjong::Field {

Task<> HorizontalOpening::Play(Ref<IField> field, CancellationToken ct) {
    OnStage.Invoke(EffectTypes::OpeningStart);
    ChipList chips = field->Chips();
    // Works on a copy, so the field's own list keeps the tiles that are skipped here.
    std::erase_if(chips, [](const Handle<IChip>& chip) { return !chip || !chip->Root().IsActiveSelf(); });
    MakeScattering(chips);
    co_await PlayInternal(std::move(chips), ct);
    OnStage.Invoke(EffectTypes::OpeningEnd);
}

void HorizontalOpening::MakeScattering(const ChipList& chips) const {
    const Vec2 offset = ScatterOffset(chips);
    for (const Handle<IChip>& chip : chips)
        chip->SetPosition(chip->Position() + offset * GetDirection(chip->Layer()));
}

Vec2 HorizontalOpening::ScatterOffset(const ChipList& chips) const {
    Vec2 offset = _settings.Offset;
    // An opening with no sideways offset is left as configured.
    if (chips.empty() || offset.x == 0)
        return offset;
    // The camera sees further to the sides on a screen wider than a phone's, where the configured offset would leave
    // the tiles standing in sight while they wait for their turn to fly in.
    const Node& space = chips.front()->Root();
    const Vec2 screen = Screen::Size();
    const float left = ScreenToWorld(space, {0, screen.y / 2}).x;
    const float right = ScreenToWorld(space, {screen.x, screen.y / 2}).x;
    float distance = std::abs(offset.x);
    for (const Handle<IChip>& chip : chips) {
        // A tile's width more, for its side and its shadow.
        const Rect shape = chip->ChipShape().GetRect(chip->Position());
        // One distance serves both directions, so it takes the larger need. With an edge at -5 and
        // 5 and a tile of width 1 at X 1, going right needs 5 and going left needs 8, which puts
        // the tile at -7, a full width out of sight.
        distance = std::max({distance, right - shape.X + shape.Width, shape.X + 2 * shape.Width - left});
    }
    // The configured sign still decides which side the even layers come from.
    offset.x = std::copysign(distance, offset.x);
    return offset;
}

Task<> HorizontalOpening::PlayInternal(ChipList chips, CancellationToken ct) {
    struct Run {
        int ChipsDone = 0;
        bool PreEnd = false;
    };
    const auto run = std::make_shared<Run>();
    const int count = Count(chips);
    const Callback<> landed(this, [this, run, count] {
        const float share = static_cast<float>(++run->ChipsDone) / static_cast<float>(count);
        // Fires once, on the first landing past the ratio: with 4 tiles and a ratio of 0.5, the
        // third, at 0.75.
        if (share > _settings.PreEndRatio && !std::exchange(run->PreEnd, true))
            OnStage.Invoke(EffectTypes::OpeningPreEnd);
    });

    for (const Handle<IChip>& chip : chips) {
        const float delay = _settings.DelayGeneralTime + _settings.DelayTime * static_cast<float>(chip->Layer());
        chip->Effect()->PlayStartEffect(_settings.MoveTime, delay, landed, ct);
    }
    // With no tiles this is 0 of 0 and ends at once.
    co_await WaitUntil([run, count] { return run->ChipsDone == count; });
}

}
