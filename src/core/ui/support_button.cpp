/*
 * Captions a button in the device's language once, on creation, and opens the support page on a
 * click while the component is enabled.
 */
#include "core/ui/support_button.h"

#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "platform/platform_installer.h"
#include "platform/quenzel.h"

namespace Pelagrin::Core::UiKit {

REGISTER_TYPE(SupportButtonComponent);

namespace {

const char* CaptionIn(Platform::SystemLanguage language) {
    using enum Platform::SystemLanguage;
    static const std::map<Platform::SystemLanguage, const char*> captions{
        {English, "support"},   {Russian, "поддержка"},      {Dutch, "support"},      {German, "support"},
        {French, "assistance"}, {Spanish, "soporte"},        {Italian, "assistenza"}, {Portuguese, "suporte"},
        {Japanese, "サポート"}, {ChineseSimplified, "支持"}, {Korean, "지원"},        {Ukrainian, "підтримка"},
    };
    // The lookup cannot throw: the key is either known to be in the map or is English, which must
    // therefore stay in it.
    return captions.at(captions.contains(language) ? language : English);
}

}

void SupportButtonComponent::WhenCreated() {
    _supportText->SetText(CaptionIn(Platform::Get<Platform::IDevice>()->Language()));
}

void SupportButtonComponent::WhenEnabled() {
    _supportButton->OnClick.Subscribe(this, [] { Platform::Get<Platform::IQuenzel>()->OpenSupportPage(""); });
}

void SupportButtonComponent::WhenDisabled() {
    // Undoes the subscription of `WhenEnabled`; otherwise each round of disabling and enabling
    // would add another handler to the same click.
    _supportButton->OnClick.Clear();
}

}
