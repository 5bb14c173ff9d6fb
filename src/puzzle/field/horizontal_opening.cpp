#include "puzzle/field/horizontal_opening.h"

#include "puzzle/effects/chip_effect.h"

namespace Mahjong::Field {

Task<> HorizontalOpening::Play(Ref<IField> field, CancellationToken ct) {
    OnStage.Invoke(EffectTypes::OpeningStart);
    ChipList chips = field->Chips();
    std::erase_if(chips, [](const Handle<IChip>& chip) { return !chip || !chip->Root().IsActiveSelf(); });
    MakeScattering(chips);
    co_await PlayInternal(std::move(chips), ct);
    OnStage.Invoke(EffectTypes::OpeningEnd);
}

void HorizontalOpening::MakeScattering(const ChipList& chips) const {
    for (const Handle<IChip>& chip : chips)
        chip->SetPosition(chip->Position() + _settings.Offset * GetDirection(chip->Layer()));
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
        if (share > _settings.PreEndRatio && !std::exchange(run->PreEnd, true))
            OnStage.Invoke(EffectTypes::OpeningPreEnd);
    });

    for (const Handle<IChip>& chip : chips) {
        const float delay = _settings.DelayGeneralTime + _settings.DelayTime * static_cast<float>(chip->Layer());
        chip->Effect()->PlayStartEffect(_settings.MoveTime, delay, landed, ct);
    }
    co_await WaitUntil([run, count] { return run->ChipsDone == count; });
}

}
