/*
 * Shows the level title, either as ready-made text or as a localized label followed by a space and
 * the level number.
 */
#include "puzzle/ui/hud/level_title.h"

#include "core/services/localization.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(LevelTitleView);

void LevelTitleView::SetText(std::string text) {
    _title->SetText(std::move(text));
}

void LevelTitleView::SetLevel(int level) {
    SetText(Format("{0} {1}", _localization->Localize("ui/text/06"), level));
}

}
