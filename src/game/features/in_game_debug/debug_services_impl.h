#pragma once

#include "game/features/in_game_debug/debug_services.h"
#include "runtime/container.h"
#include "runtime/event.h"
#include "runtime/inject.h"

namespace Pelagrin::Platform {
class IQuenzelConfig;
}
namespace Pelagrin::Game::Components::Bubbles {
class ISpeechSystem;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// The switch of the disable-ads tool. It is not stored: the tool's saved state sets it again.
class DebugNoAdsService final : public IDebugNoAdsService {
public:
    bool IsActive() const override { return _isActive; }
    void SetActive(bool active) override { _isActive = active; }

private:
    bool _isActive = false;
};

/// Counts down to the next interstitial advertisement that the publisher's groups allow.
class UserDebugService final : public IUserDebugService, public IInitializable {
public:
    static constexpr const char* SESSION_NUMBER_KEY = "DebugSessionNumberKey";

    void Initialize() override;
    void AdsShowed() override;
    void RequestNotificationToken() override;
    std::string GetNotificationToken() const override { return _notificationToken; }
    int TimeRemaining() const override { return _timeRemaining; }

private:
    struct AdsGroupTimes {
        int SkipAfterFirstAppStart = 0;
        int SkipAfterInterstitial = 0;
    };

    AdsGroupTimes ReadTimes() const;
    void StartCountdown(int seconds);
    void Tick();

    Inject<Platform::IQuenzelConfig> _remoteConfig;
    Subscription _disposableTimer;
    int _length = 0;
    int _ticks = 0;
    int _timeRemaining = 0;
    std::string _notificationToken;
};

/// The game-wide auto-play flag. While it is on the speech bubbles finish by themselves.
class AutoPlayer final : public IAutoPlayer {
public:
    AutoPlayer();
    bool IsAutoPlayer() const override { return _isAutoPlayer; }
    void SetAutoPlayer(bool active) override;

private:
    Inject<Components::Bubbles::ISpeechSystem> _speechSystem;
    bool _isAutoPlayer = false;
};

}
