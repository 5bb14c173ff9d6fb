/*
 * Plays one timed message from sound to disposal.
 */
#include "puzzle/ui/popups/out_of_space.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/views/popup_animator.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(OutOfSpaceUI);

Task<> OutOfSpaceUI::Show(std::string localizeId, CancellationToken ct) {
    constexpr float ReadingTime = 1.5f;
    _soundService->PlaySound(UISoundType::LooseScreen);
    _text->SetText(_localization->Localize(localizeId));
    // Not awaited, so the 1.5 seconds of reading time include the entrance animation; only the
    // hiding is waited for before the view goes.
    _animator->Show(ct);
    co_await Delay(ReadingTime, ct);
    co_await _animator->Hide(ct);
    Dispose();
}

}
