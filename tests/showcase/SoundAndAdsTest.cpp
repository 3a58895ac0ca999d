#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ShowcaseHost.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdmobManager.h"
#include "game/showcase/ShowcaseAdStatus.h"
#include "game/showcase/ShowcaseRewardCounter.h"
#include "game/sound/SoundGameManager.h"

namespace {

using engine::AdFormat;
using game::AdmobManager;
using test::Png;
using test::Rgb;
using test::ShowcaseHost;
using test::ShotFolder;

constexpr const char* kEffects = "Canvas/Panels/Sounds/Effects";
constexpr const char* kMusic = "Canvas/Panels/Sounds/Music";
constexpr const char* kAdButtons = "Canvas/Panels/AdsPanel/Buttons";
constexpr int kSecond = 60;  // headless frames are 1/60 s of unscaled time, which the ads run on

class SoundAndAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.Frames(2));
        ASSERT_NE(engine::AudioSystem::Current(), nullptr);
        audio = engine::AudioSystem::Current()->nullBackend();
        ASSERT_NE(audio, nullptr) << "headless runs play on the null backend";
        ASSERT_NE(AdmobManager::Instance, nullptr);
    }

    void Press(const std::string& slot) { game.Click(slot + "/Button"); }
    std::string Label(const std::string& slot) {
        const auto* text = game.FindComponent<engine::Text>(slot + "/Button/Label");
        return text ? text->text() : std::string();
    }
    std::string Status() {
        const auto* text = game.FindComponent<engine::Text>("Canvas/Panels/AdsPanel/Info/Status");
        return text ? text->text() : std::string();
    }
    // Voices started since `from` (by start count), their clips.
    std::vector<std::string> StartedSince(int from) const {
        std::vector<std::string> clips;
        for (const engine::NullVoice& v : audio->History())
            if (static_cast<int>(v.id) > from) clips.push_back(v.clip);
        return clips;
    }
    engine::SimulatedAdNetwork& ads() { return game.host().ads(); }
    bool WaitFor(const char* statusLine, int seconds = 20) {
        return game.FramesUntil([&] { return Status().find(statusLine) != std::string::npos; }, seconds * kSecond);
    }

    ShotFolder folder;
    ShowcaseHost game{{.scene = "Sound And Ads"}};
    engine::NullAudioBackend* audio = nullptr;
};

// One button per sound file: pressing every button of both panels plays every sound of the game
// once, the music as loops on their own player, and the stop button ends the music.
TEST_F(SoundAndAdsTest, EverySoundOfTheGameHasAButtonThatPlaysIt) {
    std::set<std::string> expected;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SKYLINE_TEST_ASSETS) / "sounds"))
        if (entry.path().extension() == ".json") expected.insert("sounds/" + entry.path().filename().string());
    ASSERT_EQ(expected.size(), 32u);

    std::set<std::string> played;
    for (const char* grid : {kEffects, kMusic}) {
        for (engine::Transform* slot : game.Find(grid)->transform().children()) {
            const std::string path = std::string(grid) + "/" + slot->gameObject().name();
            if (slot->gameObject().name() == "stop_music" || slot->gameObject().name() == "volume") continue;
            const int before = audio->startCount();
            Press(path);
            const std::vector<std::string> started = StartedSince(before);
            ASSERT_EQ(started.size(), 1u) << path << " should play exactly one sound";
            EXPECT_EQ(started[0], "sounds/" + slot->gameObject().name() + ".json") << "the button is labelled " << Label(path);
            played.insert(started[0]);
        }
    }
    EXPECT_EQ(played, expected);

    // The second track replaced the first; it loops until the stop button.
    const auto music = audio->PlayingOf("sounds/music_play.json");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0]->loop);
    EXPECT_TRUE(audio->PlayingOf("sounds/music_menu.json").empty());
    Press(std::string(kMusic) + "/stop_music");
    ASSERT_TRUE(game.Frames(1));
    EXPECT_TRUE(audio->PlayingOf("sounds/music_play.json").empty());
}

// The volume button goes through the volume store: it saves the setting, silences the players
// and shows what the store announces.
TEST_F(SoundAndAdsTest, VolumeButtonTogglesTheStoredVolume) {
    const std::string volume = std::string(kMusic) + "/volume";
    const auto* icon = game.FindComponent<engine::Image>(volume + "/Icon");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(game::SoundGameManager::Instance, nullptr);
    EXPECT_EQ(Label(volume), "Volume 100%");

    Press(volume);
    EXPECT_EQ(game::SoundGameManager::Instance->GetVolumeCurrent(), 0.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(game::SoundGameManager::kVolumeKey, 1.0f), 0.0f);
    EXPECT_EQ(Label(volume), "Volume 0%");
    ASSERT_NE(icon->sprite(), nullptr);
    EXPECT_EQ(icon->sprite()->assetPath(), "sprites/ui/icon_sound_off.svg");
    int before = audio->startCount();
    Press(std::string(kEffects) + "/coin");
    EXPECT_EQ(audio->startCount(), before) << "nothing plays at volume 0";

    Press(volume);
    EXPECT_EQ(game::SoundGameManager::Instance->GetVolumeCurrent(), 1.0f);
    EXPECT_EQ(Label(volume), "Volume 100%");
    EXPECT_EQ(icon->sprite()->assetPath(), "sprites/ui/icon_sound_on.svg");
    before = audio->startCount();
    Press(std::string(kEffects) + "/coin");
    EXPECT_EQ(audio->startCount(), before + 1);
}

// The banner shows only when asked for, as a strip across the bottom 8 % of the screen.
TEST_F(SoundAndAdsTest, BannerShowsAtTheBottomWhenAskedAndHidesAgain) {
    ASSERT_TRUE(WaitFor("Banner: loaded, hidden")) << Status();
    EXPECT_FALSE(ads().BannerShowing());
    const Png before = game.Screenshot(folder, "ads-no-banner.png");

    Press(std::string(kAdButtons) + "/show_banner");
    EXPECT_TRUE(ads().BannerShowing());
    ASSERT_TRUE(game.Frames(1));
    EXPECT_NE(Status().find("Banner: loaded, showing"), std::string::npos) << Status();
    const Png shown = game.Screenshot(folder, "ads-banner.png");
    ASSERT_TRUE(before.ok());
    ASSERT_TRUE(shown.ok());

    const engine::PixelRect strip = ads().Layout().banner;
    EXPECT_EQ(strip.x, 0);
    EXPECT_EQ(strip.w, shown.width());
    EXPECT_EQ(strip.y + strip.h, shown.height());
    EXPECT_NEAR(strip.h, shown.height() * 0.08, 1.0);
    const Rgb background = Rgb::Of(engine::Camera::main()->backgroundColor);
    const int middle = strip.y + strip.h / 2;
    // Without the banner the strip is the scene's background at both ends; with it, the art's
    // gradient runs from violet on the left to teal on the right.
    EXPECT_LE(before.At(4, middle).DistanceTo(background), 2);
    EXPECT_LE(before.At(shown.width() - 5, middle).DistanceTo(background), 2);
    const Rgb left = shown.At(4, middle);
    const Rgb right = shown.At(shown.width() - 5, middle);
    EXPECT_GT(left.DistanceTo(background), 40);
    EXPECT_GT(left.b, left.g) << "violet end";
    EXPECT_GT(right.g, right.r) << "teal end";
    // The rows above the strip are untouched.
    EXPECT_LE(shown.At(4, strip.y - 3).DistanceTo(before.At(4, strip.y - 3)), 1);

    Press(std::string(kAdButtons) + "/hide_banner");
    EXPECT_FALSE(ads().BannerShowing());
}

// The interstitial covers the screen with a countdown; while it shows the scene takes no input;
// its close button ends it, and a new one is loaded.
TEST_F(SoundAndAdsTest, InterstitialCountsDownToItsCloseButton) {
    ASSERT_TRUE(WaitFor("Interstitial: loaded")) << Status();
    const Png before = game.Screenshot(folder, "ads-before-interstitial.png");

    Press(std::string(kAdButtons) + "/interstitial");
    ASSERT_EQ(ads().FullScreenShowing(), AdFormat::Interstitial);
    EXPECT_FALSE(ads().CloseButtonShown());
    EXPECT_EQ(ads().CountdownSeconds(), 3);
    ASSERT_TRUE(game.Frames(1));
    EXPECT_TRUE(game.host().ui().inputBlocked());
    const Png counting = game.Screenshot(folder, "ads-interstitial-countdown.png");
    ASSERT_TRUE(counting.ok());
    // The scene is dimmed to 30 % outside the card.
    const Rgb corner = counting.At(3, 3), was = before.At(3, 3);
    EXPECT_NEAR(corner.r, was.r * 0.3, 3);
    EXPECT_NEAR(corner.b, was.b * 0.3, 3);
    const engine::PixelRect card = ads().Layout().card;
    EXPECT_GT(counting.At(card.x + card.w / 2, card.y + card.h / 2).DistanceTo(corner), 60) << "the card shows";

    // A press on a sound button under the ad does nothing.
    const int soundsBefore = audio->startCount();
    Press(std::string(kEffects) + "/coin");
    EXPECT_EQ(audio->startCount(), soundsBefore);

    ASSERT_TRUE(game.FramesUntil([&] { return ads().CloseButtonShown(); }, 4 * kSecond));
    const engine::PixelRect close = ads().Layout().closeButton;
    const Png closable = game.Screenshot(folder, "ads-interstitial-close.png");
    ASSERT_TRUE(closable.ok());
    // The round button changed from the countdown's digit to the cross; the card around it did not.
    int changed = 0;
    for (int y = close.y; y < close.y + close.h; ++y)
        for (int x = close.x; x < close.x + close.w; ++x) changed += counting.At(x, y).DistanceTo(closable.At(x, y)) > 40;
    EXPECT_GT(changed, close.w * close.h / 20);
    EXPECT_LE(counting.At(card.x + card.w / 2, card.y + card.h / 2).DistanceTo(closable.At(card.x + card.w / 2, card.y + card.h / 2)), 2);
    game.ClickAt({static_cast<float>(close.x + close.w / 2), static_cast<float>(close.y + close.h / 2)});
    EXPECT_FALSE(ads().FullScreenShowing().has_value());
    ASSERT_TRUE(game.Frames(2));
    EXPECT_FALSE(game.host().ui().inputBlocked());
    EXPECT_NE(Status().find("Interstitial: loading"), std::string::npos) << Status();
    Press(std::string(kEffects) + "/coin");
    EXPECT_EQ(audio->startCount(), soundsBefore + 1) << "input is back after the close";
    EXPECT_TRUE(WaitFor("Interstitial: loaded")) << Status();
}

// A video that plays to its end pays once into the counter; one closed early pays nothing, and
// the waiting callback is kept for the next full view.
TEST_F(SoundAndAdsTest, RewardedVideoPaysIntoTheCounterOnlyWhenWatched) {
    const auto* counter = game.FindComponent<game::ShowcaseRewardCounter>("Canvas/Panels/AdsPanel");
    const auto* rewards = game.FindComponent<engine::Text>("Canvas/Panels/AdsPanel/Info/Rewards");
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->text(), "Rewards: 0");
    ASSERT_TRUE(WaitFor("Rewarded video: loaded")) << Status();

    Press(std::string(kAdButtons) + "/rewarded");
    ASSERT_EQ(ads().FullScreenShowing(), AdFormat::RewardedVideo);
    EXPECT_TRUE(ads().CloseButtonShown());
    EXPECT_EQ(ads().CountdownSeconds(), 5);
    ASSERT_TRUE(game.Frames(kSecond));
    EXPECT_EQ(ads().CountdownSeconds(), 4);
    const Png playing = game.Screenshot(folder, "ads-rewarded-countdown.png");
    ASSERT_TRUE(playing.ok());
    const engine::PixelRect card = ads().Layout().card;
    EXPECT_GT(playing.At(card.x + card.w / 2, card.y + card.h / 2).DistanceTo(playing.At(3, 3)), 60);
    EXPECT_EQ(counter->rewards(), 0);

    ASSERT_TRUE(game.FramesUntil([&] { return !ads().FullScreenShowing().has_value(); }, 5 * kSecond));
    ASSERT_TRUE(game.Frames(1));
    EXPECT_EQ(counter->rewards(), 1);
    EXPECT_EQ(rewards->text(), "Rewards: 1");
    EXPECT_FALSE(counter->waiting());

    // Closed early: no pay, and the next watched video pays once.
    ASSERT_TRUE(WaitFor("Rewarded video: loaded")) << Status();
    Press(std::string(kAdButtons) + "/rewarded");
    ASSERT_EQ(ads().FullScreenShowing(), AdFormat::RewardedVideo);
    ASSERT_TRUE(game.Frames(kSecond));
    const engine::PixelRect close = ads().Layout().closeButton;
    game.ClickAt({static_cast<float>(close.x + close.w / 2), static_cast<float>(close.y + close.h / 2)});
    EXPECT_FALSE(ads().FullScreenShowing().has_value());
    ASSERT_TRUE(game.Frames(2));
    EXPECT_EQ(counter->rewards(), 1);
    EXPECT_TRUE(counter->waiting());

    ASSERT_TRUE(WaitFor("Rewarded video: loaded")) << Status();
    Press(std::string(kAdButtons) + "/rewarded");
    Press(std::string(kAdButtons) + "/rewarded");  // lands under the ad: the UI is blocked
    ASSERT_TRUE(game.FramesUntil([&] { return !ads().FullScreenShowing().has_value(); }, 6 * kSecond));
    ASSERT_TRUE(game.Frames(1));
    EXPECT_EQ(counter->rewards(), 2);
    EXPECT_EQ(rewards->text(), "Rewards: 2");
}

// In portrait the two panels stack: sounds above, ads below, both clear of the banner strip.
TEST(SoundAndAdsPortraitTest, PanelsStackAboveTheBannerStrip) {
    ShotFolder folder;
    ShowcaseHost game({.scene = "Sound And Ads", .width = 720, .height = 1280});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.Frames(2));
    const Png png = game.Screenshot(folder, "ads-portrait.png");
    ASSERT_TRUE(png.ok());
    const engine::UiRect sounds = game.PixelRectOf("Canvas/Panels/Sounds");
    const engine::UiRect adsPanel = game.PixelRectOf("Canvas/Panels/AdsPanel");
    EXPECT_LT(sounds.yMax(), adsPanel.y);
    EXPECT_NEAR(sounds.x, adsPanel.x, 1.0f);
    EXPECT_NEAR(sounds.width, adsPanel.width, 1.0f);
    EXPECT_LT(adsPanel.yMax(), 1280.0f * 0.92f);
    // Every sound button lies inside its panel and no two overlap.
    std::vector<engine::UiRect> buttons;
    for (const char* grid : {kEffects, kMusic})
        for (engine::Transform* slot : game.Find(grid)->transform().children())
            buttons.push_back(game.PixelRectOf(std::string(grid) + "/" + slot->gameObject().name() + "/Button"));
    ASSERT_EQ(buttons.size(), 34u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const engine::UiRect& a = buttons[i];
        EXPECT_TRUE(a.x >= sounds.x && a.xMax() <= sounds.xMax() && a.y >= sounds.y && a.yMax() <= sounds.yMax()) << i;
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const engine::UiRect& b = buttons[j];
            EXPECT_FALSE(a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax()) << i << " overlaps " << j;
        }
    }
}

}  // namespace
