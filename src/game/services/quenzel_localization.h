#pragma once

#include "core/services/localization.h"
#include "game/features/server/language_provider.h"
#include "platform/quenzel_strings.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Services {

/// Answers from the SDK's translations, also for every `Text` that has a key.
class QuenzelLocalization final : public Core::Services::ILocalization {
public:
    QuenzelLocalization();

    std::string Localize(std::string_view key) const override { return _strings->Find(key).value_or(""); }
    Platform::SystemLanguage GetLanguageEnum() const override { return _strings->Language(); }
    /// Without a language it goes back to the device's.
    void SetLanguage(std::optional<Platform::SystemLanguage> language);

private:
    void ApplyLanguage();

    Inject<Platform::IQuenzelStrings> _strings;
};

class QuenzelBridgeService final : public Features::Server::ILanguageProvider {
public:
    std::string GetCurrentSystemLanguage() const override { return ToString(_strings->Language()); }

private:
    Inject<Platform::IQuenzelStrings> _strings;
};

}
