#pragma once

#include "runtime/object.h"

#include <string>

namespace Pelagrin::Platform {

/// The publisher's SDK: its start-up and its pages. Its services are the IQuenzel interfaces beside this one.
class IQuenzel : public virtual Object {
public:
    virtual bool IsInitialized() const = 0;
    /// From 0 to 1.
    virtual float InitializationProgress() const = 0;
    /// Counts only before the SDK has finished initializing.
    virtual void EnableAttributionConfigUpdate() = 0;

    /// The extra text tells support who is asking. It is never logged or put into a link.
    virtual void OpenSupportPage(const std::string& extra) = 0;
    virtual std::string GetPrivacyPolicyLink() const = 0;
    virtual void RevokeGdprConsent() = 0;
    /// The SDK's own page for developers: its state and settings.
    virtual void ShowDebugMenu() = 0;
};

}
