/*
 * Gives animation tests a throwaway project folder with eight small sprites and a runtime opened
 * on it, and registers the probe components so that their methods can be called by name. A test
 * writes a controller with Load, puts it on an object with MakeAnimated, and reads back the sprite
 * on display with Shown.
 */
#include "AnimTestSupport.h"

#include <gtest/gtest.h>

namespace test {

ENGINE_REGISTER(AnimEventProbe) {
    t.Method("Step", &AnimEventProbe::Step)
        .Method("Say", &AnimEventProbe::Say)
        .Method("Count", &AnimEventProbe::Count)
        .Method("Scale", &AnimEventProbe::Scale)
        .Method("Flag", &AnimEventProbe::Flag)
        .Method("Fail", &AnimEventProbe::Fail);
}

ENGINE_REGISTER(AnimEventListener) { t.Method("Step", &AnimEventListener::Step); }

namespace {

// Triples one hex digit into a short colour: shade 10 would give #aaa. The fixture's shades 0 to 7
// therefore give eight different sprites.
std::string SvgOfShade(int shade) {
    const std::string hex = "0123456789abcdef";
    const char c = hex[static_cast<size_t>(shade % 16)];
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)") +
           R"(<rect width="10" height="10" fill="#)" + c + c + c + R"("/></svg>)";
}

}  // namespace

AnimFixture::AnimFixture() {
    std::random_device rd;
    root = std::filesystem::temp_directory_path() / ("skyline-anim-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root);
    for (int i = 0; i < 8; ++i) Write("sprites/f" + std::to_string(i) + ".svg", SvgOfShade(i));
    rt.emplace(engine::Project::Default(), root);
}

AnimFixture::~AnimFixture() {
    // The runtime goes before its files. The error code overload below keeps a failed removal from
    // throwing out of the destructor.
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void AnimFixture::Write(const std::string& relative, const std::string& text) const {
    const auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Passing error marks a load that may fail: the caller gets the message and perhaps a null result.
// Without it, a failed load fails the test.
engine::AnimatorController* AnimFixture::Load(const std::string& name, const std::string& json, std::string* error) {
    Write("anim/" + name, json);
    std::string message;
    auto* controller = (*rt)->assets().Load<engine::AnimatorController>("anim/" + name, message);
    if (error) *error = message;
    else EXPECT_NE(controller, nullptr) << message;
    return controller;
}

engine::Sprite* AnimFixture::SpriteAt(const std::string& relative) {
    std::string error;
    auto* sprite = (*rt)->assets().Load<engine::Sprite>(relative, error);
    EXPECT_NE(sprite, nullptr) << error;
    return sprite;
}

engine::Animator* AnimFixture::MakeAnimated(engine::AnimatorController* controller, const std::string& name) {
    engine::GameObject* go = rt->Make(name);
    go->AddComponent<engine::SpriteRenderer>();
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(controller);
    return animator;
}

std::string AnimFixture::Shown(const engine::Animator& animator) {
    const engine::SpriteRenderer* renderer = animator.target();
    return renderer && renderer->sprite() ? renderer->sprite()->assetPath() : std::string();
}

// A count of 2 gives a list of f0 and f1. The fixture writes only f0 to f7, so a count above 8
// names files it did not create.
std::string FramesJson(int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) frames += (i ? ", " : "") + std::string("\"sprites/f") + std::to_string(i) + ".svg\"";
    return "[" + frames + "]";
}

}  // namespace test
