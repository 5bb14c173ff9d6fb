#pragma once

#include "engine/scene/node.h"
#include "game/features/mahjong/resource_target.h"
#include "game/screens/core/core_names.h"
#include "runtime/date_time.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Screens::Components {

/// What the counters of coins, energy and tickets have in common.
class IStatusBarCounter : public virtual Features::IResourceTarget {
public:
    Event<> OnClick;

    /// Where flights end.
    virtual Handle<Node> Icon() const = 0;
};

class ICoinStatusBarView : public virtual IStatusBarCounter {
public:
    virtual void RemoveNotificationImage() = 0;
    /// The mark of the shop's daily reward takes the place of the plus.
    virtual void MarkNotificationAvailable(bool haveAvailableReward) = 0;
    virtual void UpdateButtonInteractable(bool active) = 0;
};

class IEnergyStatusBarView : public virtual IStatusBarCounter {
public:
    virtual void SetActive(bool active) = 0;
    /// Flies the price to a repair, calling back for each icon. The caller sets the final count.
    virtual Task<> PlayStarAnimation(Handle<Node> quest, int price, Callback<> callback, CancellationToken token) = 0;
};

class ITicketsStatusBarView : public virtual IStatusBarCounter {
public:
    virtual void SetActive(bool active) = 0;
    virtual Task<> PlayTicketAnimation(Handle<Node> quest, int price, Callback<> callback, CancellationToken token) = 0;
};

struct HealthViewModel {
    int HealthCount = 0;
    /// Despite its name, true while hearts are *not* unlimited.
    bool FreePeriod = true;
    TimeSpan TimeToRestore;
    TimeSpan FreePeriodTime;
    bool IsFull = false;
};

/// Subscribers get the present model and then every one that is set, whether it differs or not.
class HealthViewReactiveModel {
public:
    explicit HealthViewReactiveModel(HealthViewModel initial = {}) : _healthData(initial) {}

    const HealthViewModel& HealthData() const { return _healthData; }
    void SetHealthData(HealthViewModel model) {
        _healthData = model;
        _onSet.Invoke(model);
    }
    Subscription Subscribe(const Callback<HealthViewModel>& callback) {
        callback(_healthData);
        return _onSet.Subscribe(callback);
    }

private:
    HealthViewModel _healthData;
    Event<HealthViewModel> _onSet;
};

class IHealthStatusBarView : public virtual Object {
public:
    Event<> OnClick;

    virtual Handle<Node> HearthIcon() const = 0;
    virtual HealthViewModel CurrentValue() const = 0;
    virtual void UpdateHealthData(const HealthViewModel& healthViewModel) = 0;
    virtual void ImpactEffect() = 0;
};

}
