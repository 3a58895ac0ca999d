/*
 * Sizes the view from the screen in Awake, places the camera and its walls in Start, then scrolls
 * right each frame while the status is Playing. LateUpdate turns the distance covered since Start
 * into points for GameLevelManager. Start needs the size worked out in Awake, and the limits read
 * the live position, so they travel with the view. ObstacleCamera works apart from this and pushes
 * the player on contact.
 */
#include "game/camera/MainCamera.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/core/ContactRules.h"
#include "game/core/Counter.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/world/MapManager.h"

namespace game {

void MainCamera::Awake() {
    _camera = GetComponent<engine::Camera>();
    Instance = this;
    _pixelCamera[0] = _camera ? _camera->pixelWidth() : engine::Camera::kFallbackPixelWidth;
    _pixelCamera[1] = _camera ? _camera->pixelHeight() : engine::Camera::kFallbackPixelHeight;
    // The width of the world shown is fixed; its height follows the screen's proportions.
    const float w = static_cast<float>(_pixelCamera[0] > 0 ? _pixelCamera[0] : 1);
    // These are half extents: a _withCamera of 6 on a 1080x1920 screen gives {6, 10.67}, so 12
    // units are seen across.
    _sizeCamera = {_withCamera, _withCamera * static_cast<float>(_pixelCamera[1]) / w};
    if (_camera) {
        _camera->orthographicSize = _sizeCamera.y;
        // The level keeps the shape it started with: a resized window gets bars, not another view.
        _camera->fixedAspect = w / static_cast<float>(_pixelCamera[1] > 0 ? _pixelCamera[1] : 1);
    }
}

void MainCamera::OnDestroy() {
    // Cleared only by its current holder, so a camera destroyed after its successor's Awake leaves
    // the new one in place.
    if (Instance == this) Instance = nullptr;
}

void MainCamera::PlaceWall(engine::GameObject* wall, engine::Vector2 local, engine::Vector2 size) {
    if (!wall) return;
    wall->transform().SetLocalPosition({local.x, local.y, 0.0f});
    if (auto* box = wall->GetComponent<engine::BoxCollider2D>()) box->SetSize(size);
}

void MainCamera::Start() {
    const engine::Vector2 start = MapManager::Instance ? MapManager::Instance->GetLocalStartCamera() : engine::Vector2{};
    transform().SetPosition({start.x, start.y, -10.0f});
    const float sx = _sizeCamera.x, sy = _sizeCamera.y;
    // The side walls are 5 units taller than the view: with sy at 10 they measure 25 against 20.
    PlaceWall(tfObstanceRight.Get(), {sx, 0.0f}, {0.5f, 2.0f * sy + 5.0f});
    PlaceWall(tfObstanceLeft.Get(), {-sx, 0.0f}, {0.5f, 2.0f * sy + 5.0f});
    PlaceWall(tfObstanceUpper.Get(), {0.0f, sy + 1.0f}, {2.0f * sx, 0.5f});
    _distanceAtSetPointRopePlayer = {0.0f, sy + kAnchorAboveView};
    _localStartPoint = transform().position().x;
    _pointCurrent = 0;
    _point = 0;
}

void MainCamera::Update() {
    if (GameManager::gameStatus != GameStatus::Playing) return;
    transform().Translate({speedMove * engine::Time::deltaTime(), 0.0f, 0.0f}, false);
}

void MainCamera::LateUpdate() {
    if (GameManager::gameStatus != GameStatus::Playing) return;
    _pointCurrent = Counter::FromFloat(transform().position().x - _localStartPoint);
    // _point is the furthest unit already paid. Going from 3.9 to 4.1 adds one point, a jump from
    // 4 to 7 adds three, and moving back adds nothing.
    if (_point < _pointCurrent) {
        if (GameLevelManager::Instance) GameLevelManager::Instance->AddPoint(Counter::Subtract(_pointCurrent, _point));
        _point = _pointCurrent;
    }
}

engine::Vector2 MainCamera::GetLocalSetPointRopeLacet() const {
    return transform().position().xy() + _distanceAtSetPointRopePlayer;
}

float MainCamera::GetLimitRight() const { return transform().position().x + _sizeCamera.x; }
float MainCamera::GetLimitLeft() const { return transform().position().x - _sizeCamera.x; }
// The upper and lower limits lie kAnchorAboveView beyond the view, which puts the rope anchor
// exactly on the upper one.
float MainCamera::GetLimitUpper() const { return transform().position().y + _sizeCamera.y + kAnchorAboveView; }
float MainCamera::GetLimitDown() const { return transform().position().y - _sizeCamera.y - kAnchorAboveView; }

void ObstacleCamera::OnCollisionEnter2D(engine::Collider2D& other) {
    // The layer is that of the body's object, so a collider on a child of the player counts as
    // well.
    if (!IsPlayerLayer(BodyObjectOf(other).layer())) return;
    if (engine::Rigidbody2D* body = other.attachedRigidbody()) body->AddForce(force, engine::ForceMode2D::Force);
}

ENGINE_REGISTER(MainCamera) {
    t.Field("_withCamera", &MainCamera::_withCamera)
        .Field("speedMove", &MainCamera::speedMove)
        .Field("tfObstanceRight", &MainCamera::tfObstanceRight)
        .Field("tfObstanceLeft", &MainCamera::tfObstanceLeft)
        .Field("tfObstanceUpper", &MainCamera::tfObstanceUpper);
}

ENGINE_REGISTER(ObstacleCamera) { t.Field("force", &ObstacleCamera::force); }

}  // namespace game
