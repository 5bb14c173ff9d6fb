#pragma once

#include "engine/tween/curve.h"
#include "puzzle/ui/ui_view.h"
#include "runtime/task.h"

namespace Mahjong::UI {

/// The coins gathered in a money level.
class ICoinCounterView : public virtual IUIView {
public:
    virtual void AddToCounter(float reward) = 0;
    /// Where flights start; whoever flies coins places it.
    virtual Handle<Node> From() const = 0;
    virtual Handle<Node> CoinIcon() const = 0;
    /// Adds `reward` and, unless it is already doing so, pops.
    virtual void ShakeCoin(float progress, float coinShake, int reward) = 0;
    virtual void Destory() = 0;
    /// Stops the pop, so that the next coin starts a new one.
    virtual void CancelRealCoinsUpdateToken() = 0;
};

class CoinCounterCounterView final : public UIView, public ICoinCounterView {
public:
    void AddToCounter(float reward) override;
    Handle<Node> From() const override { return _from; }
    Handle<Node> CoinIcon() const override { return _coinIcon; }
    void ShakeCoin(float progress, float coinShake, int reward) override;
    void Destory() override;
    void CancelRealCoinsUpdateToken() override;

private:
    void WhenCreated() override;
    Task<> Pop(CancellationToken ct);
    Task<> Settle(CancellationToken ct);

    Handle<Text> _counter;
    Handle<Node> _coinIcon;
    Handle<Node> _from;
    float _animationTime = 0.2f;
    float _scalePower = 0.2f;
    Curve _scaleCurve;
    float _shakePower = 0;
    int _coinsCount = 0;
    bool _playingAnimation = false;
    CancellationSource _animationCts;
    Vec2 _coinIconStartPosition;

    FIELDS(_counter, _coinIcon, _from, _animationTime, _scalePower, _scaleCurve, _shakePower);
};

}
