/*
 * Runs one level: it holds the points, lives and bullets, tells listeners when they change, and
 * switches GameManager's status together with the screens. Start resets the counters and opens
 * character selection; play then alternates with pause and shop until GameResult or GameFinish
 * sets Result. A loss with lives left waits in a coroutine and resumes through ResetLife, while
 * one without goes to GameOver. Gold is kept by GameManager and only relayed here. _lossSerial
 * ties the loss paths together, since raising it cancels a wait still running.
 */
#include "game/core/GameLevelManager.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdmobManager.h"
#include "game/core/Counter.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerProperty.h"
#include "game/screens/DisplayLevelManager.h"

namespace game {

namespace {
DisplayLevelManager* Screens() { return DisplayLevelManager::Instance; }
AdmobManager* Ads() { return AdmobManager::Instance; }
}  // namespace

void GameLevelManager::Awake() { Instance = this; }

void GameLevelManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameLevelManager::Start() {
    if (LoadingScenes::Instance && engine::Runtime::HasCurrent())
        LoadingScenes::Instance->AdoptStartedLevel(engine::Runtime::Current().activeScene().name());
    ResetGame();
    // ResetGame announces the level's own three counters; gold belongs to GameManager and is sent
    // separately.
    if (!_actionUpdateGold.Empty()) _actionUpdateGold.Invoke(Gold());
}

void GameLevelManager::SetStatus(GameStatus status) { GameManager::gameStatus = status; }

int GameLevelManager::Gold() const { return GameManager::Instance ? GameManager::Instance->GetGold() : 0; }

void GameLevelManager::ResetGame() {
    _point = 0;
    _finished = false;
    // _lifePlayer and _bullet are the starting amounts and stay untouched; play changes only the
    // current ones.
    _lifePlayerCurrent = _lifePlayer;
    _bulletCurrent = _bullet;
    _actionUpdatePoint.Invoke(0);
    _actionUpdateLife.Invoke(_lifePlayerCurrent);
    _actionUpdateBullet.Invoke(_bulletCurrent);
    SetStatus(GameStatus::MenuLevel);
    if (Screens()) Screens()->ONDisplay(Display::SelectionPlayerCharacter);
    if (PlayerProperty::Instance) PlayerProperty::Instance->ResetGame();
}

void GameLevelManager::ResetLife() {
    // Stops a WaitGameLoss still pending, so a resume from elsewhere is not followed by a second
    // one. Points, lives and bullets are kept, and the calls below only repeat their values.
    ++_lossSerial;
    if (PlayerProperty::Instance) PlayerProperty::Instance->ResetLife();
    _actionUpdatePoint.Invoke(_point);
    _actionUpdateLife.Invoke(_lifePlayerCurrent);
    _actionUpdateBullet.Invoke(_bulletCurrent);
    // The status has to leave Result before EventONPlayingGame, which would otherwise return early
    // and leave the play screens hidden.
    SetStatus(GameStatus::Playing);
    _eventPlayingGame.Invoke();
    EventONPlayingGame();
}

void GameLevelManager::CharacterPlayerSelection(PlayerStype _stype) {
    if (PlayerManager::Instance) PlayerManager::Instance->SelectionCharacter(_stype);
    // The status is not set here: it stays as it was unless a listener calls EventONPlayingGame.
    _eventPlayingGame.Invoke();
}

namespace {
// Adds the listener and calls it at once with the present value, so a screen that subscribes in
// mid-level shows the right number without waiting for the next change.
void Subscribe(engine::Action<int>& list, GameLevelManager::IntListener listener, engine::Object* owner, int now) {
    const auto id = list.Add(owner, std::move(listener));
    list.InvokeOne(id, now);
}
}  // namespace

void GameLevelManager::AddEventUpdateGold(IntListener listener, engine::Object* owner) {
    Subscribe(_actionUpdateGold, std::move(listener), owner, Gold());
}
void GameLevelManager::AddEventUpdatePoint(IntListener listener, engine::Object* owner) {
    Subscribe(_actionUpdatePoint, std::move(listener), owner, _point);
}
void GameLevelManager::AddEventUpdateLife(IntListener listener, engine::Object* owner) {
    Subscribe(_actionUpdateLife, std::move(listener), owner, _lifePlayerCurrent);
}
void GameLevelManager::AddEventUpdateBullet(IntListener listener, engine::Object* owner) {
    Subscribe(_actionUpdateBullet, std::move(listener), owner, _bulletCurrent);
}

void GameLevelManager::ShowPlayScreens() {
    if (!Screens()) return;
    Screens()->OFFAllDisplay();
    Screens()->ONDisplay(Display::PropertyPlayer);
    Screens()->ONDisplay(Display::Control);
    Screens()->ONDisplay(Display::ButtonPlay);
}

void GameLevelManager::EventONPlayingGame() {
    // Within this class only ResetLife and ResetGame take the status out of Result, so a late
    // button press cannot restart a level that has ended.
    if (GameManager::gameStatus == GameStatus::Result) return;
    SetStatus(GameStatus::Playing);
    ShowPlayScreens();
}

void GameLevelManager::EventONPauseGame() {
    if (GameManager::gameStatus == GameStatus::Result) return;
    SetStatus(GameStatus::Pause);
    if (Screens()) {
        Screens()->OFFAllDisplay();
        Screens()->ONDisplay(Display::Pause);
    }
    engine::Time::SetTimeScale(0.0f);
    if (Ads()) Ads()->ShowBanner();
}

void GameLevelManager::EventOFFPauseGame() {
    if (Screens()) Screens()->OFFDisplay(Display::Pause);
    EventONPlayingGame();
    // Restored whatever EventONPlayingGame decided: it returns early in Result, and a scale left
    // at 0 would keep scaled time frozen.
    engine::Time::SetTimeScale(1.0f);
    if (Ads()) Ads()->HideBanner();
}

void GameLevelManager::EventONShopGame() {
    if (GameManager::gameStatus == GameStatus::Result) return;
    // The shop shares the Pause status, so code that runs only in Playing stops here too; the
    // screen shown is what tells the two apart.
    SetStatus(GameStatus::Pause);
    if (Screens()) {
        Screens()->OFFAllDisplay();
        Screens()->ONDisplay(Display::Shop);
    }
    engine::Time::SetTimeScale(0.0f);
    if (Ads()) Ads()->ShowBanner();
}

void GameLevelManager::EventOFFShopGame() {
    if (Screens()) Screens()->OFFDisplay(Display::Shop);
    EventONPlayingGame();
    engine::Time::SetTimeScale(1.0f);
    if (Ads()) Ads()->HideBanner();
}

void GameLevelManager::PlussLife(int _lifePluss) {
    _lifePlayerCurrent = Counter::Add(_lifePlayerCurrent, _lifePluss);
    _actionUpdateLife.Invoke(_lifePlayerCurrent);
}

void GameLevelManager::LossLife(int _lifeLoss) {
    // Losing 3 lives out of 2 leaves 0, never a negative count.
    _lifePlayerCurrent = std::max(Counter::Subtract(_lifePlayerCurrent, _lifeLoss), 0);
    _actionUpdateLife.Invoke(_lifePlayerCurrent);
}

void GameLevelManager::AddPoint(int point) {
    _point = Counter::Add(_point, point);
    _actionUpdatePoint.Invoke(_point);
}

void GameLevelManager::PlussGold(int _gold) {
    if (GameManager::Instance) GameManager::Instance->PlussGold(_gold);
    _actionUpdateGold.Invoke(Gold());
}

void GameLevelManager::LossGold(int _gold) {
    if (GameManager::Instance) GameManager::Instance->LossGold(_gold);
    _actionUpdateGold.Invoke(Gold());
}

void GameLevelManager::PlussBulelt(int _bulletPluss) {
    _bulletCurrent = Counter::Add(_bulletCurrent, _bulletPluss);
    _actionUpdateBullet.Invoke(_bulletCurrent);
}

bool GameLevelManager::LossBulelt(int _bulletLoss) {
    // The result says whether there was a bullet to spend, not whether the whole cost was covered:
    // 1 bullet and a loss of 3 give 0 and true.
    if (_bulletCurrent <= 0) return false;
    _bulletCurrent = std::max(Counter::Subtract(_bulletCurrent, _bulletLoss), 0);
    _actionUpdateBullet.Invoke(_bulletCurrent);
    return true;
}

void GameLevelManager::GameResult() {
    // A second report of the same loss ends here and costs no further life.
    if (GameManager::gameStatus == GameStatus::Result) return;
    SetStatus(GameStatus::Result);
    LossLife(1);
    if (_lifePlayerCurrent <= 0) GameOver();
    else GameLose();
}

void GameLevelManager::GameLose() {
    // The wait keeps this serial as its own; a later loss, ResetLife or GameOver moves the number
    // on, and the wait then ends by itself.
    StartCoroutine(WaitGameLoss(kWaitAfterLoss, ++_lossSerial));
    _eventGameLose.Invoke(_point);
}

engine::Routine GameLevelManager::WaitGameLoss(float _timeWait, int loss) {
    // Only time spent in Result counts.
    float waited = 0.0f;
    while (waited < _timeWait) {
        if (loss != _lossSerial) co_return;
        if (GameManager::gameStatus == GameStatus::Result) waited += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The loop can end straight after a frame's wait in which the serial changed, so it is
    // compared once more before anything is done to the level.
    if (loss != _lossSerial) co_return;
    if (GameManager::gameStatus == GameStatus::Result) ResetLife();
    else GameOver();
}

void GameLevelManager::GameOver() {
    // Cancels a pending wait, which could otherwise resume play behind the game-over screen.
    ++_lossSerial;
    if (Ads()) Ads()->ShowInterstitialAd();
    if (GameManager::stypeGamePlay == StypeGamePlay::EndLess && GameManager::Instance)
        GameManager::Instance->UpdateRateGame(_point);
    if (Screens()) {
        Screens()->OFFAllDisplay();
        Screens()->ONDisplay(Display::GameOver);
    }
    _eventGameOver.Invoke(_point);
    // After the game-over screen has read the best as last saved: a killed game keeps this score.
    if (GameManager::Instance) GameManager::Instance->SaveProgress();
}

// One star for each life left, up to three: 5 lives earn 3 stars, 1 life earns 1.
int GameLevelManager::StarsEarned() const { return std::clamp(_lifePlayerCurrent, 0, 3); }

void GameLevelManager::UpdateStar() {
    const int stars = StarsEarned();
    const std::string key = LoadingScenes::Instance ? LoadingScenes::Instance->levelLoadingCurrent() : std::string();
    if (key.empty()) return;  // a level started without the loader has no key to keep stars under
    // Only a better result is written: a replay worth 1 star leaves a saved 3 alone, and 0 stars
    // on a new key store nothing.
    if (engine::PlayerPrefs::GetInt(key, 0) < stars) engine::PlayerPrefs::SetInt(key, stars);
}

void GameLevelManager::GameFinish() {
    if (Ads()) Ads()->ShowInterstitialAd();
    _finished = true;
    {
        // The stars and the unlocked level reach the disk together.
        engine::PrefsStore::Batch save(engine::PlayerPrefs::Store());
        UpdateStar();
        if (LoadingScenes::Instance) LoadingScenes::Instance->UnlockLevelNext();
    }
    // No life is taken for a finish, and a GameResult reported after this line returns at once.
    SetStatus(GameStatus::Result);
    if (Screens()) {
        Screens()->OFFAllDisplay();
        Screens()->ONDisplay(Display::GameFinish);
    }
    _eventGameFinish.Invoke(_point);
    if (GameManager::Instance) GameManager::Instance->SaveProgress();
}

ENGINE_REGISTER(GameLevelManager) {
    // The quoted names are separate from the C++ ones, so renaming a member does not change its
    // reflected name unless the string is edited too.
    t.Field("_lifePlayer", &GameLevelManager::_lifePlayer)
        .Field("_bullet", &GameLevelManager::_bullet)
        .Field("_eventPlayingGame", &GameLevelManager::_eventPlayingGame)
        .Field("_eventGameLose", &GameLevelManager::_eventGameLose)
        .Field("_eventGameOver", &GameLevelManager::_eventGameOver)
        .Field("_eventGameFinish", &GameLevelManager::_eventGameFinish)
        .Method("ResetLife", &GameLevelManager::ResetLife)
        .Method("CharacterPlayerSelection", &GameLevelManager::CharacterPlayerSelection)
        .Method("EventONPlayingGame", &GameLevelManager::EventONPlayingGame)
        .Method("EventONPauseGame", &GameLevelManager::EventONPauseGame)
        .Method("EventOFFPauseGame", &GameLevelManager::EventOFFPauseGame)
        .Method("EventONShopGame", &GameLevelManager::EventONShopGame)
        .Method("EventOFFShopGame", &GameLevelManager::EventOFFShopGame)
        .Method("GameResult", &GameLevelManager::GameResult)
        .Method("GameFinish", &GameLevelManager::GameFinish)
        .Method("PlussLife", &GameLevelManager::PlussLife)
        .Method("PlussGold", &GameLevelManager::PlussGold)
        .Method("PlussBulelt", &GameLevelManager::PlussBulelt)
        .Method("AddPoint", &GameLevelManager::AddPoint);
}

}  // namespace game
