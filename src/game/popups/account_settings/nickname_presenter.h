#pragma once

#include "engine/scene/component.h"
#include "runtime/enums.h"
#include "runtime/inject.h"

namespace Pelagrin {
class Text;
class TextField;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}
namespace Pelagrin::Game::Features::Player {
class IProfileService;
}

namespace Pelagrin::Game::Popups {

ENUM(NicknameInputErrorType, None = 0, WrongSymbol = 1, TooShort = 2, ClosedAvatar = 3);

/// The nickname's field. It takes digits and Latin and Cyrillic letters, and at least three of them.
class NicknamePresenter final : public Component {
public:
    /// Despite its name, true when the text is long enough.
    Event<bool> OnInputError;
    Event<NicknameInputErrorType> OnInputErrorTextHandler;

    /// The last nickname that was accepted.
    const std::string& CurrentUsername() const { return _currentNickname; }

private:
    void WhenCreated() override;
    char32_t OnValidateInput(char32_t character);
    void OnValueChanged(const std::string& text);
    void OnSelect(const std::string& text);
    void OnEndEdit(const std::string& text);
    void Accept(const std::string& nickname);

    Handle<TextField> _inputText;
    Handle<Text> _placeholderText;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Features::Player::IProfileService> _profileService;
    std::string _currentNickname;

    FIELDS(_inputText, _placeholderText);
};

}
