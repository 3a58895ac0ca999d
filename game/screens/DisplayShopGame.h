#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/screens/DisplayGameBase.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The shop of a level: six goods for gold, each picture tinted by whether it can be bought now,
// and a rewarded video that pays coins. The level is paused while it shows.
class DisplayShopGame : public DisplayGameBase {
    ENGINE_TYPE(DisplayShopGame, DisplayGameBase)
public:
    void OnDisplay() override;

    void EventBTBuyHp();
    void EventBTBuyLife();
    void EventBTBuyBullet();
    void EventBTBuyPower();
    void EventBTBuyShield();
    void EventBTBuyMagnet();
    void VideoRewared();
    void EventBTExitShop();

    // A life can be bought while this many lives or fewer are left.
    static constexpr int kMostLivesToBuyLife = 3;

private:
    void Awake() override;
    void Start() override;
    void Update() override;

    void UpdateGold(int _gold);
    void PlussCoin();
    static int Gold();
    bool CanBuyHp() const;
    bool CanBuyLife() const;

    engine::Color _colorBuy;
    engine::Color _colorNoBuy;
    engine::Ref<engine::Text> _textShowCoin;
    int _coinBuyHp = 0;
    int _plussHp = 0;
    engine::Ref<engine::Text> _textCoinBuyHp;
    engine::Ref<engine::Image> _imageEffectBuyHp;
    int _coinBuyLife = 0;
    engine::Ref<engine::Text> _textCoinBuyLife;
    engine::Ref<engine::Image> _imageEffectBuyLife;
    int _coinBuyBullet = 0;
    engine::Ref<engine::Text> _textCoinBuyBullet;
    engine::Ref<engine::Image> _imageEffectBuyBullet;
    int _coinBuyPower = 0;
    float _timeEffectPower = 0.0f;
    engine::Ref<engine::Text> _textCoinBuyPower;
    engine::Ref<engine::Image> _imageEffectBuyPower;
    int _coinBuyShield = 0;
    float _timeEffectShield = 0.0f;
    engine::Ref<engine::Text> _textCoinBuyShield;
    engine::Ref<engine::Image> _imageEffectBuyShield;
    int _coinBuyMagnet = 0;
    float _timeEffectMagnet = 0.0f;
    engine::Ref<engine::Text> _textCoinBuyMagnet;
    engine::Ref<engine::Image> _imageEffectBuyMagnet;
    int _coinRewared = 0;
    // After every purchase that went through (the scene plays the till's sound).
    engine::BoundEvent<> _eventBuyItems;
};

}  // namespace game
