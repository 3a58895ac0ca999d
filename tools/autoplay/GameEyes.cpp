/*
 * Turns the running game into a BotView, the picture of one frame on which the bot's rules decide.
 * Look fills the view in steps: the screens and touch points from the UI layout, then the player
 * and camera, then what physics casts, the scene's coins and the shop's buttons show. The order
 * matters, since the first step refreshes the layout that later UI searches read, and the casts
 * start from the player's position and size. A touch point is reported only when a press there
 * would reach its target, so covered controls stay empty. Between frames only the coin list and
 * the answers about component classes are kept.
 */
#include "tools/autoplay/GameEyes.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/MainCamera.h"
#include "game/core/ContactRules.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/enemies/BulletEnemyFlyAndAttack.h"
#include "game/enemies/EnemyManager.h"
#include "game/input/DisplayControl.h"
#include "game/pickups/ItemsGold.h"
#include "game/player/PlayerProperty.h"
#include "game/screens/DisplayButonPlayGame.h"
#include "game/screens/DisplayGameBase.h"
#include "game/screens/DisplayShopGame.h"
#include "game/screens/IconCharacterSelection.h"

namespace tools {
namespace {

using engine::GameObject;
using engine::Vector2;

// How far the terrain casts look; beyond, there is nothing.
constexpr float kLookDown = 20.0f;
// Also the length of the enemy lines. BotTuning::shootRange (11 by default) must stay below it to
// mean anything: an enemy farther than 12 units reads as kNothing.
constexpr float kLookAhead = 12.0f;

// An object counts as inside itself, so a caller that wants only descendants must leave the
// ancestor out. A null object is inside nothing.
bool IsInside(const GameObject* object, const GameObject& ancestor) {
    for (const GameObject* go = object; go; go = go->Parent())
        if (go == &ancestor) return true;
    return false;
}

// Whether the component is a T: dynamic_cast's answer, asked once per class of component (the
// eyes look at the same few UI classes every frame, and a cast that fails compares type names).
template <class T>
bool IsKind(const engine::Component& c) {
    // One list for each T. It is searched in a line, which is cheap because it grows by component
    // class and not by component. Nothing locks it, so the eyes must look from one thread.
    static std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(c);
    for (const auto& [seen, is] : known)
        if (seen == type) return is;
    const bool is = dynamic_cast<const T*>(&c) != nullptr;
    known.emplace_back(type, is);
    return is;
}

template <class T>
T* As(engine::Component* c) {
    // The pointer is dereferenced before the test, so it must not be null.
    return IsKind<T>(*c) ? static_cast<T*>(c) : nullptr;
}

template <class Handler>
bool HasLiveHandler(const GameObject& go) {
    // A disabled behaviour does not take the press, so the search in HandlerOf goes on to the
    // parent.
    for (const auto& c : go.components())
        if (auto* b = As<engine::Behaviour>(c.get()); b && b->isActiveAndEnabled() && IsKind<Handler>(*b))
            return true;
    return false;
}

// The object a press on `hit` goes to, bubbling up as the UI does.
template <class Handler>
const GameObject* HandlerOf(const GameObject* hit) {
    for (const GameObject* go = hit; go; go = go->Parent()) {
        if (go->activeInHierarchy() && HasLiveHandler<Handler>(*go)) return go;
        // The canvas object itself has been tried by now. A handler above it is not reached, even
        // when this canvas is nested in another.
        if (go->GetComponent<engine::Canvas>()) break;
    }
    return nullptr;
}

// Only the flag and the enabled state count, not the colour: a fully transparent image still
// catches the press and covers what lies under it.
bool IsRaycastTarget(const GameObject& go) {
    for (const auto& c : go.components())
        if (auto* image = As<engine::Image>(c.get()); image && image->raycastTarget && image->isActiveAndEnabled())
            return true;
    return false;
}

// The top-most raycast target under a pixel in the last layout, as the UI picks it.
const GameObject* TopmostAt(const std::vector<engine::UiNode>& nodes, Vector2 pixel) {
    // Later nodes are drawn over earlier ones, so the walk from the back meets the top-most first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->object->activeInHierarchy() && it->pixelRect.Contains(pixel) && IsRaycastTarget(*it->object))
            return it->object;
    return nullptr;
}

// The result points into the list passed in and is good only until that list changes, as it may at
// the next layout.
const engine::UiNode* NodeOf(const std::vector<engine::UiNode>& nodes, const GameObject& object) {
    for (const engine::UiNode& node : nodes)
        if (node.object == &object) return &node;
    return nullptr;
}

// The layer's bit, for example 1 << 8 = 256 for index 8. Zero stands for an unknown layer or no
// runtime, and callers then skip their casts.
int MaskOf(const char* layer) {
    if (!engine::Runtime::HasCurrent()) return 0;
    const int index = engine::Runtime::Current().project().NameToLayer(layer);
    return index < 0 ? 0 : 1 << index;
}

}  // namespace

BotView GameEyes::Look() const {
    BotView view;
    view.time = engine::Time::time();
    // Has to come first: it runs the layout whose nodes TouchPoint and LookAtShop read.
    LookAtScreens(view);
    LookAtPlayer(view);
    // Needs the position and body size that LookAtPlayer has just filled in. Without a player the
    // distances keep kNothing.
    if (view.hasPlayer) LookAtTerrain(view);
    LookAtShop(view);
    if (view.hasPlayer) LookAtPickups(view);
    if (view.hasPlayer) LookAtTraps(view);
    return view;
}

// Finds a pixel where a press ends at the target, by following the UI's own path: the top-most
// raycast target, then up to the first live handler. Empty when the target has no node, has no
// area, or is covered at all the spots tried.
std::optional<Vector2> GameEyes::TouchPoint(const GameObject& target, Handler handler) const {
    const engine::UiNode* node = NodeOf(_ui.nodes(), target);
    if (!node || node->pixelRect.width <= 0.0f || node->pixelRect.height <= 0.0f) return std::nullopt;
    const engine::UiRect& r = node->pixelRect;
    // The centre first; then further points of the rect, for a panel with a button on its middle.
    static constexpr float kSpots[][2] = {{0.5f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.25f}, {0.25f, 0.25f},
                                          {0.75f, 0.25f}, {0.25f, 0.75f}, {0.5f, 0.75f}, {0.75f, 0.5f}};
    for (const auto& spot : kSpots) {
        // For a rect at (100, 50) of 200 by 80, the first spot is (200, 90) and the second (150,
        // 90).
        const Vector2 pixel{r.x + r.width * spot[0], r.y + r.height * spot[1]};
        const GameObject* hit = TopmostAt(_ui.nodes(), pixel);
        if (!hit) continue;
        const GameObject* taker = handler == Handler::Down ? HandlerOf<engine::IPointerDownHandler>(hit)
                                                           : HandlerOf<engine::IPointerClickHandler>(hit);
        // A hit on a child without a handler bubbles up and counts. A button lying on the panel
        // takes the press itself, so that spot is refused and the next one tried.
        if (taker == &target) return pixel;
    }
    return std::nullopt;
}

void GameEyes::LookAtScreens(BotView& view) const {
    // The same layout the next pointer would be routed through.
    _ui.Layout();
    const GameObject* panel = nullptr;
    const GameObject* selection = nullptr;
    bool gameOverShown = false;
    for (const engine::UiNode& node : _ui.nodes()) {
        const GameObject& go = *node.object;
        if (!go.activeInHierarchy()) continue;
        if (const auto* control = go.GetComponent<game::DisplayControl>(); control && control->isActiveAndEnabled()) {
            // The first enabled one in layout order is the panel.
            if (!panel) panel = &go;
            continue;
        }
        if (const auto* screen = go.GetComponent<game::DisplayGameBase>(); screen && screen->isActiveAndEnabled()) {
            if (screen->typeDisplay == game::Display::SelectionPlayerCharacter && !selection) selection = &go;
            if (screen->typeDisplay == game::Display::GameOver) gameOverShown = true;
        }
    }

    const game::GameStatus status = game::GameManager::gameStatus;
    const game::GameLevelManager* level = game::GameLevelManager::Instance;
    if (level) view.bullets = level->GetBullet();
    // A Result with lives left is only a lost life. It matches no case below, so the phase keeps
    // its default, Waiting.
    const bool outOfLives = status == game::GameStatus::Result && level && level->GetLife() <= 0;
    // The order is the priority: a game over wins over blocked input, blocked input over the
    // selection screen, and that screen over a status that already says Playing.
    if (gameOverShown || outOfLives) {
        view.phase = BotView::Phase::GameOver;
    } else if (_ui.inputBlocked()) {
        view.phase = BotView::Phase::Waiting;  // a full-screen ad
    } else if (selection) {
        view.phase = BotView::Phase::ChoosingCharacter;
    } else if (status == game::GameStatus::Playing) {
        view.phase = BotView::Phase::Playing;
    }

    if (selection) {
        for (const engine::UiNode& node : _ui.nodes()) {
            const GameObject& go = *node.object;
            const auto* icon = go.GetComponent<game::IconCharacterSelection>();
            if (!icon || !icon->isActiveAndEnabled() || !IsInside(&go, *selection)) continue;
            const auto pixel = TouchPoint(go, Handler::Click);
            if (!pixel) continue;
            // Despite the field's name, the character is locked while this object is shown. An
            // icon without one counts as unlocked.
            const bool locked = icon->objIconUnlock && icon->objIconUnlock->activeInHierarchy();
            // Layout order is kept, because BotBrain::Choose steps through the unlocked choices by
            // its count of taps.
            view.choices.push_back({*pixel, locked, go.name()});
        }
    }

    if (panel) {
        // The panel is held, so it is matched by its pointer-down handler; the buttons below are
        // matched by click.
        view.panelPixel = TouchPoint(*panel, Handler::Down);
        for (const engine::UiNode& node : _ui.nodes()) {
            const GameObject& go = *node.object;
            if (&go == panel || !go.activeInHierarchy() || !IsInside(&go, *panel)) continue;
            const auto* button = go.GetComponent<engine::Button>();
            if (!button || !button->isActiveAndEnabled() || !button->interactable()) continue;
            // Assigns and tests in one: a covered button leaves attackPixel empty and the search
            // goes on to the next button inside the panel.
            if ((view.attackPixel = TouchPoint(go, Handler::Click))) break;
        }
    }
}

void GameEyes::LookAtPlayer(BotView& view) const {
    if (const game::PlayerProperty* player = game::PlayerProperty::Instance; player && player->gameObject().activeInHierarchy()) {
        view.hasPlayer = true;
        // Until the collider has been read its size is zero, and the view's default of 0.6 by 1.2
        // stays, so the casts still start outside a body of sensible size.
        if (const Vector2 size = player->sizeCollider(); size.x > 0.0f && size.y > 0.0f) view.bodySize = size;
        // The physics body is preferred because it also gives the velocity. With the transform
        // alone the velocity keeps its default.
        if (const engine::Rigidbody2D* body = player->body()) {
            view.position = body->position();
            view.velocity = body->velocity();
        } else {
            view.position = player->transform().position().xy();
        }
    }
    if (const game::MainCamera* camera = game::MainCamera::Instance; camera && camera->gameObject().activeInHierarchy()) {
        view.hasView = true;
        view.viewCentre = camera->transform().position().xy();
        view.limitLeft = camera->GetLimitLeft();
        view.limitRight = camera->GetLimitRight();
        view.limitUpper = camera->GetLimitUpper();
        view.limitDown = camera->GetLimitDown();
        view.viewSpeed = camera->speed();
    }
}

void GameEyes::LookAtTerrain(BotView& view) const {
    const Vector2 size = view.bodySize;
    const Vector2 p = view.position;
    const int floor = MaskOf("Floor");
    // Just outside the body, so that the casts never start inside it; ahead at the feet, where a
    // step up is met first. Cast together.
    const Vector2 foot{p.x, p.y - size.y * 0.5f - 0.02f};
    // With the body at (2, 5) and 0.6 by 1.2 in size, this is (2.32, 4.52), 0.12 above the soles
    // at 4.4. A lip lower than that is not seen as terrain ahead.
    const Vector2 front{p.x + size.x * 0.5f + 0.02f, p.y - size.y * 0.4f};
    const engine::Physics2D::Line lines[] = {{foot, foot + Vector2{0.0f, -kLookDown}}, {front, front + Vector2{kLookAhead, 0.0f}}};
    std::optional<engine::RaycastHit2D> hits[std::size(lines)];
    // With no mask the hits stay empty and both distances become kNothing, which the bot's rules
    // read as a gap below and a free way ahead.
    if (floor != 0) engine::Physics2D::Linecasts(lines, hits, floor);
    view.groundBelow = hits[0] ? hits[0]->distance : BotView::kNothing;
    view.terrainAhead = hits[1] ? hits[1]->distance : BotView::kNothing;
    LookAtEnemies(view);  // and what is ahead of the chest
}

void GameEyes::LookAtEnemies(BotView& view) const {
    const Vector2 size = view.bodySize;
    const int enemy = MaskOf("Enemy");
    if (enemy == 0) return;
    const Vector2 front{view.position.x + size.x * 0.5f + 0.02f, view.position.y};
    // A fan of lines across the body's height: what a bullet from the chest would meet, and any
    // shot on its way in. Nothing on the enemies' layer in the fan's box: no line meets anything.
    constexpr float kFan[] = {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f};
    // The box spans the first and last offsets of the fan, so kFan must stay in ascending order or
    // lines outside the box would be skipped.
    if (!engine::Physics2D::OverlapArea(front + Vector2{0.0f, kFan[0]}, front + Vector2{kLookAhead, kFan[4]}, enemy))
        return;
    for (const float dy : kFan) {
        const Vector2 from = front + Vector2{0.0f, dy};
        const auto hit = engine::Physics2D::Linecast(from, from + Vector2{kLookAhead, 0.0f}, enemy);
        // Takes whatever the middle line meets, a shot included. When that is also the nearest
        // shot, enemyAhead equals shotAhead, and BotBrain::WantsShot uses this equality to spend
        // no bullet on it.
        if (dy == 0.0f && hit) view.enemyAhead = hit->distance;
        if (!hit || !hit->collider) continue;
        const engine::GameObject& seen = game::BodyObjectOf(*hit->collider);
        const float distance = hit->distance;
        // Asked before EnemyManager, so an object with both components counts as a shot and never
        // as an enemy to fire at.
        if (seen.GetComponent<game::BulletEnemyFlyAndAttack>()) {
            // On equal distances the lower line wins, as the fan runs upwards: a shot met at 4.0
            // on both -0.3 and 0.0 gives shotAbove -0.3.
            if (distance < view.shotAhead) {
                view.shotAhead = distance;
                view.shotAbove = dy;
            }
        } else if (seen.GetComponent<game::EnemyManager>()) {
            // The three middle lines feed enemyInLine, the outer two at -0.6 and 0.6 feed
            // enemyNearLine. Each keeps its nearest hit.
            float& seenAt = std::abs(dy) <= 0.3f ? view.enemyInLine : view.enemyNearLine;
            seenAt = std::min(seenAt, distance);
        }
    }
}

}  // namespace tools

namespace tools {

void GameEyes::LookAtPickups(BotView& view) const {
    // The coins a player sees: on show, ahead of the hero and within a few units. The scene's
    // coins are listed once per level (they are recycled, never made during play).
    constexpr float kAhead = 5.0f, kBehind = 0.3f, kAround = 3.5f;
    const engine::Object* level = game::GameLevelManager::Instance;
    // A different level manager means a different set of coins, so the list is rebuilt only then
    // and the whole scene is not searched each frame.
    if (level != _coinsLevel.Get()) {
        _coinsLevel = const_cast<engine::Object*>(level);
        _coins.clear();
        std::vector<game::ItemsGold*> found;
        for (const auto& root : engine::Runtime::Current().activeScene().roots()) {
            found.clear();
            root->GetComponentsInChildren(found, true);
            for (game::ItemsGold* coin : found) _coins.emplace_back(coin);
        }
    }
    std::optional<Vector2> best;
    for (const auto& ref : _coins) {
        // The cast holds because only ItemsGold objects are put into this list.
        const auto* coin = static_cast<const game::ItemsGold*>(ref.Get());
        if (!coin || !coin->gameObject().activeInHierarchy() || !coin->IsOnShow()) continue;
        const Vector2 d = coin->transform().position().xy() - view.position;
        // The offset is relative to the body. kAhead also caps BotTuning::coinReach: raising that
        // above 5 brings no farther coin into view.
        if (d.x < -kBehind || d.x > kAhead || std::abs(d.y) > kAround) continue;
        // Nearest means least far along x, whatever the height: a coin at (1.5, 2) is taken before
        // one at (3, 0), and one just behind at -0.2 before both.
        if (!best || d.x < best->x) best = d;
    }
    view.coinAhead = best;
}

void GameEyes::LookAtShop(BotView& view) const {
    if (const game::GameManager* store = game::GameManager::Instance) view.gold = store->GetGold();
    if (const game::GameLevelManager* level = game::GameLevelManager::Instance) view.lives = level->GetLife();
    // A full value of zero reads as full health, which avoids the division and keeps the bot from
    // shopping for it. The casts keep the fraction: 2 of 5 is 0.4, not 0.
    if (const game::PlayerProperty* player = game::PlayerProperty::Instance)
        view.health = player->hpFull() > 0 ? static_cast<float>(player->GetHPCurrent()) / static_cast<float>(player->hpFull()) : 1.0f;
    const GameObject* shopScreen = nullptr;
    for (const engine::UiNode& node : _ui.nodes()) {
        const GameObject& go = *node.object;
        if (!go.activeInHierarchy()) continue;
        // The shop button: a button named "Shop" on the in-play buttons' screen.
        if (go.name() == "Shop" && go.GetComponent<engine::Button>()) {
            // The name alone is not enough, so a parent must carry the in-play screen's component.
            // The pixel stays empty while the button is covered.
            for (const GameObject* up = go.Parent(); up; up = up->Parent())
                if (up->GetComponent<game::DisplayButonPlayGame>()) {
                    view.shopPixel = TouchPoint(go, Handler::Click);
                    break;
                }
        }
        if (const auto* shop = go.GetComponent<game::DisplayShopGame>(); shop && shop->isActiveAndEnabled()) shopScreen = &go;
    }
    // Leaves shopOpen false and the goods empty, so BotBrain::Decide goes by the phase instead of
    // calling Shop.
    if (!shopScreen) return;
    {
        const GameObject& go = *shopScreen;
        view.shopOpen = true;
        for (const engine::UiNode& inner : _ui.nodes()) {
            const GameObject& item = *inner.object;
            if (!IsInside(&item, go) || !item.activeInHierarchy() || !item.GetComponent<engine::Button>()) continue;
            const auto pixel = TouchPoint(item, Handler::Click);
            // A covered good is left out altogether, so the bot never taps what lies over it.
            if (!pixel) continue;
            if (item.name() == "Close") {
                view.shopClosePixel = pixel;
                continue;
            }
            // A good reads as buyable when its picture is bright, as the shop tints it.
            const GameObject* picture = nullptr;
            // Looks at direct children only; if several are named "Picture", the last one counts.
            for (const engine::Transform* child : item.transform().children())
                if (child->gameObject().name() == "Picture") picture = &child->gameObject();
            const auto* image = picture ? picture->GetComponent<engine::Image>() : nullptr;
            // Brightness is read from the alpha. A greyed good is still listed, but not as
            // buyable, and BotBrain::Shop passes over it; an item without a picture is not listed.
            if (image) view.goods.push_back({item.name(), *pixel, image->color().a > 0.99f});
        }
    }
}

}  // namespace tools
