/*
 * Checks a nickname while it is typed and keeps the last one that passed, starting from the
 * profile's. The field asks OnValidateInput() about a typed character, reports the text to
 * OnValueChanged(), and hands the finished text to OnEndEdit(), which either accepts it or sends
 * the player back to editing. _currentNickname changes in Accept() alone, so a text that is too
 * short at the end of editing never replaces it.
 */
#include "game/popups/account_settings/nickname_presenter.h"

#include "core/vibration/vibrate.h"
#include "engine/text/text.h"
#include "engine/ui/text_field.h"
#include "game/features/player/player_services.h"
#include "runtime/utf8.h"

namespace Pelagrin::Game::Popups {

namespace {

constexpr int MinimumLength = 3;

bool IsLongEnough(const std::string& text) {
    // Counts characters rather than bytes: "Яна" is three letters in six bytes and passes, while
    // "Ян" has four bytes and fails.
    return Utf8::Length(text) >= MinimumLength;
}

bool IsAllowed(char32_t character) {
    auto within = [character](char32_t first, char32_t last) { return character >= first && character <= last; };
    return within(U'0', U'9') || within(U'A', U'Z') || within(U'a', U'z') || within(U'А', U'я');
}

}

void NicknamePresenter::WhenCreated() {
    Accept(_profileService->GetProfile()->Nickname());
    // The field is filled before the handlers are attached, so the profile's own nickname is not
    // checked here.
    _inputText->SetText(_currentNickname);
    _inputText->SetValidator(this, [this](const std::string&, int, char32_t typed) { return OnValidateInput(typed); });
    _inputText->OnValueChanged.Subscribe(this, &NicknamePresenter::OnValueChanged);
    _inputText->OnSelect.Subscribe(this, &NicknamePresenter::OnSelect);
    _inputText->OnEndEdit.Subscribe(this, &NicknamePresenter::OnEndEdit);
}

char32_t NicknamePresenter::OnValidateInput(char32_t character) {
    if (IsAllowed(character))
        return character;
    OnInputErrorTextHandler.Invoke(NicknameInputErrorType::WrongSymbol);
    return 0;
}

void NicknamePresenter::OnValueChanged(const std::string& text) {
    OnInputError.Invoke(IsLongEnough(text));
}

void NicknamePresenter::OnSelect(const std::string& text) {
    _vibrate->VibrateLight();
    if (!IsLongEnough(text))
        OnInputError.Invoke(false);
}

void NicknamePresenter::OnEndEdit(const std::string& text) {
    if (IsLongEnough(text)) {
        Accept(text);
        return;
    }
    OnInputErrorTextHandler.Invoke(NicknameInputErrorType::TooShort);
    _inputText->BeginEditing();
}

void NicknamePresenter::Accept(const std::string& nickname) {
    _currentNickname = nickname;
    _placeholderText->SetText(nickname);
}

REGISTER_TYPE(NicknamePresenter);

}
