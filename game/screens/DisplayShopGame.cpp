/*
 * Sells goods for gold inside a level and pays coins for a rewarded video. Gold is read from
 * GameManager but spent and earned through GameLevelManager, whose update callback refreshes the
 * coin label. While the game is paused, Update recolours the goods each frame by whether they can
 * be bought, but the tint is only a hint: the purchase handlers test again on the press. A
 * purchase that goes through applies its effect, takes the price and fires _eventBuyItems last.
 */
#include "game/screens/DisplayShopGame.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"

namespace game {

namespace {
void SetNumber(const engine::Ref<engine::Text>& label, int value) {
    if (label) label->SetText(std::to_string(value));
}
// Changes the colour and nothing else; refusing a purchase is left to the EventBTBuy handlers.
void Tint(const engine::Ref<engine::Image>& image, bool canBuy, engine::Color buy, engine::Color noBuy) {
    if (image) image->SetColor(canBuy ? buy : noBuy);
}
}  // namespace

// The coin label follows the gold through this callback whatever changed it, so the purchase
// handlers don't touch the label themselves.
void DisplayShopGame::Awake() {
    if (GameLevelManager::Instance)
        GameLevelManager::Instance->AddEventUpdateGold([this](int gold) { UpdateGold(gold); }, this);
}

// Prices are written once, so a _coinBuy value changed after this would not reach its label.
void DisplayShopGame::Start() {
    SetNumber(_textCoinBuyHp, _coinBuyHp);
    SetNumber(_textCoinBuyLife, _coinBuyLife);
    SetNumber(_textCoinBuyBullet, _coinBuyBullet);
    SetNumber(_textCoinBuyPower, _coinBuyPower);
    SetNumber(_textCoinBuyShield, _coinBuyShield);
    SetNumber(_textCoinBuyMagnet, _coinBuyMagnet);
}

void DisplayShopGame::OnDisplay() { DisplayGameBase::OnDisplay(); }

void DisplayShopGame::UpdateGold(int _gold) { SetNumber(_textShowCoin, _gold); }

// Without a GameManager the player counts as having 0 gold, which refuses goods with a price above
// zero.
int DisplayShopGame::Gold() { return GameManager::Instance ? GameManager::Instance->GetGold() : 0; }

// Full health blocks the purchase however much gold there is. A true result also means that the
// player exists, and EventBTBuyHp relies on that when it uses the Instance without a test of its
// own.
bool DisplayShopGame::CanBuyHp() const {
    return Gold() >= _coinBuyHp && PlayerProperty::Instance && !PlayerProperty::Instance->CheckFullHp();
}

// Lives are limited as well as gold: with 3 left the purchase is allowed, with 4 it is refused. A
// true result also means that the level manager exists, which EventBTBuyLife relies on.
bool DisplayShopGame::CanBuyLife() const {
    return Gold() >= _coinBuyLife && GameLevelManager::Instance &&
           GameLevelManager::Instance->GetLife() <= kMostLivesToBuyLife;
}

void DisplayShopGame::Update() {
    // The tints are polled rather than set from the gold callback because health and lives count
    // too. Outside the pause the pictures keep their last colours.
    if (GameManager::gameStatus != GameStatus::Pause) return;
    const int gold = Gold();
    Tint(_imageEffectBuyHp, CanBuyHp(), _colorBuy, _colorNoBuy);
    Tint(_imageEffectBuyLife, CanBuyLife(), _colorBuy, _colorNoBuy);
    // The remaining four depend on gold alone, so one reading serves them all. Having exactly the
    // price is enough: 50 gold buys a good that costs 50.
    Tint(_imageEffectBuyBullet, gold >= _coinBuyBullet, _colorBuy, _colorNoBuy);
    Tint(_imageEffectBuyPower, gold >= _coinBuyPower, _colorBuy, _colorNoBuy);
    Tint(_imageEffectBuyShield, gold >= _coinBuyShield, _colorBuy, _colorNoBuy);
    Tint(_imageEffectBuyMagnet, gold >= _coinBuyMagnet, _colorBuy, _colorNoBuy);
}

// Each press tests against the gold of that moment; a refused one does nothing at all.
void DisplayShopGame::EventBTBuyHp() {
    // CanBuyHp has already vouched for the player, so only the level manager is left to test. Both
    // tests come before LossGold, so that no price is taken when the healing could not be applied.
    if (!CanBuyHp() || !GameLevelManager::Instance) return;
    GameLevelManager::Instance->LossGold(_coinBuyHp);
    PlayerProperty::Instance->EffectItems(Effect::Hp, _plussHp);
    _eventBuyItems.Invoke();
}

void DisplayShopGame::EventBTBuyLife() {
    // The reverse of the health purchase: CanBuyLife vouches for the level manager, and the player
    // is tested here.
    if (!CanBuyLife() || !PlayerProperty::Instance) return;
    GameLevelManager::Instance->LossGold(_coinBuyLife);
    PlayerProperty::Instance->EffectItems(Effect::Life, 1);
    _eventBuyItems.Invoke();
}

void DisplayShopGame::EventBTBuyBullet() {
    // Bullets are added by the level manager and not as a player effect, so this purchase needs no
    // player. One price buys one bullet.
    if (Gold() < _coinBuyBullet || !GameLevelManager::Instance) return;
    GameLevelManager::Instance->PlussBulelt(1);
    GameLevelManager::Instance->LossGold(_coinBuyBullet);
    _eventBuyItems.Invoke();
}

void DisplayShopGame::EventBTBuyPower() {
    if (Gold() < _coinBuyPower || !GameLevelManager::Instance || !PlayerProperty::Instance) return;
    // The second argument of EffectItems differs in meaning by effect: a time field here and for
    // the shield and magnet, the amount _plussHp for health, and a count of 1 for a life.
    PlayerProperty::Instance->EffectItems(Effect::Power, _timeEffectPower);
    GameLevelManager::Instance->LossGold(_coinBuyPower);
    _eventBuyItems.Invoke();
}

void DisplayShopGame::EventBTBuyShield() {
    // Gold is the only limit on a shield; whether one is already running plays no part in the
    // test.
    if (Gold() < _coinBuyShield || !GameLevelManager::Instance || !PlayerProperty::Instance) return;
    PlayerProperty::Instance->EffectItems(Effect::Shield, _timeEffectShield);
    GameLevelManager::Instance->LossGold(_coinBuyShield);
    _eventBuyItems.Invoke();
}

void DisplayShopGame::EventBTBuyMagnet() {
    if (Gold() < _coinBuyMagnet || !GameLevelManager::Instance || !PlayerProperty::Instance) return;
    PlayerProperty::Instance->EffectItems(Effect::Magnet, _timeEffectMagnet);
    GameLevelManager::Instance->LossGold(_coinBuyMagnet);
    // Raised last, so listeners run after the effect and the payment are both done.
    _eventBuyItems.Invoke();
}

void DisplayShopGame::VideoRewared() {
    AdmobManager* ads = AdmobManager::Instance;
    // Leaving before the handler is added means that a press without an ad manager has no effect
    // later either.
    if (!ads) return;
    // Owned by the screen: a reward that arrives after the level is gone pays nobody.
    ads->rewardBasedVideoRewarded.Add(this, [this] { PlussCoin(); });
    // Asked for only after the handler is in place, so that even a reward given during this call
    // would be heard.
    ads->ShowAdRewared();
}

void DisplayShopGame::PlussCoin() {
    if (GameLevelManager::Instance) GameLevelManager::Instance->PlussGold(_coinRewared);
    if (GameManager::Instance) GameManager::Instance->SaveProgress();  // a watched video is not watched twice
}

void DisplayShopGame::EventBTExitShop() {
    // Closing goes through the level manager instead of hiding this screen directly, so the level
    // takes part in leaving the shop.
    if (GameLevelManager::Instance) GameLevelManager::Instance->EventOFFShopGame();
}

ENGINE_REGISTER(DisplayShopGame) {
    // Prices, amounts and times start at 0 in the class, so their real values have to come in
    // through these fields. A price left at 0 would pass the gold test with no gold at all.
    t.Field("_colorBuy", &DisplayShopGame::_colorBuy)
        .Field("_colorNoBuy", &DisplayShopGame::_colorNoBuy)
        .Field("_textShowCoin", &DisplayShopGame::_textShowCoin)
        .Field("_coinBuyHp", &DisplayShopGame::_coinBuyHp)
        .Field("_plussHp", &DisplayShopGame::_plussHp)
        .Field("_textCoinBuyHp", &DisplayShopGame::_textCoinBuyHp)
        .Field("_imageEffectBuyHp", &DisplayShopGame::_imageEffectBuyHp)
        .Field("_coinBuyLife", &DisplayShopGame::_coinBuyLife)
        .Field("_textCoinBuyLife", &DisplayShopGame::_textCoinBuyLife)
        .Field("_imageEffectBuyLife", &DisplayShopGame::_imageEffectBuyLife)
        .Field("_coinBuyBullet", &DisplayShopGame::_coinBuyBullet)
        .Field("_textCoinBuyBullet", &DisplayShopGame::_textCoinBuyBullet)
        .Field("_imageEffectBuyBullet", &DisplayShopGame::_imageEffectBuyBullet)
        .Field("_coinBuyPower", &DisplayShopGame::_coinBuyPower)
        .Field("_timeEffectPower", &DisplayShopGame::_timeEffectPower)
        .Field("_textCoinBuyPower", &DisplayShopGame::_textCoinBuyPower)
        .Field("_imageEffectBuyPower", &DisplayShopGame::_imageEffectBuyPower)
        .Field("_coinBuyShield", &DisplayShopGame::_coinBuyShield)
        .Field("_timeEffectShield", &DisplayShopGame::_timeEffectShield)
        .Field("_textCoinBuyShield", &DisplayShopGame::_textCoinBuyShield)
        .Field("_imageEffectBuyShield", &DisplayShopGame::_imageEffectBuyShield)
        .Field("_coinBuyMagnet", &DisplayShopGame::_coinBuyMagnet)
        .Field("_timeEffectMagnet", &DisplayShopGame::_timeEffectMagnet)
        .Field("_textCoinBuyMagnet", &DisplayShopGame::_textCoinBuyMagnet)
        .Field("_imageEffectBuyMagnet", &DisplayShopGame::_imageEffectBuyMagnet)
        .Field("_coinRewared", &DisplayShopGame::_coinRewared)
        .Field("_eventBuyItems", &DisplayShopGame::_eventBuyItems)
        .Method("EventBTBuyHp", &DisplayShopGame::EventBTBuyHp)
        .Method("EventBTBuyLife", &DisplayShopGame::EventBTBuyLife)
        .Method("EventBTBuyBullet", &DisplayShopGame::EventBTBuyBullet)
        .Method("EventBTBuyPower", &DisplayShopGame::EventBTBuyPower)
        .Method("EventBTBuyShield", &DisplayShopGame::EventBTBuyShield)
        .Method("EventBTBuyMagnet", &DisplayShopGame::EventBTBuyMagnet)
        .Method("VideoRewared", &DisplayShopGame::VideoRewared)
        .Method("EventBTExitShop", &DisplayShopGame::EventBTExitShop);
}

}  // namespace game
