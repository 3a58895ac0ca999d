#include <gtest/gtest.h>

#include "Probe.h"
#include "support/TestRuntime.h"

using engine::Random;
using engine::Time;

namespace {

TEST(RandomRange, IntExcludesTheUpperBoundAndFloatReachesBoth) {
    test::TestRuntime rt;
    Random::InitState(42);
    bool sawMin = false, sawTop = false;
    for (int i = 0; i < 20000; ++i) {
        const int r = Random::Range(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3);
        sawMin |= r == 0;
        sawTop |= r == 2;
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawTop);
    EXPECT_EQ(Random::Range(0, 1), 0);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

TEST(RandomRange, SameSeedSameSequence) {
    test::TestRuntime rt;
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) out.push_back(Random::Range(0.0f, 10.0f) + static_cast<float>(Random::Range(0, 100)));
        return out;
    };
    Random::InitState(7);
    const auto a = draw();
    Random::InitState(7);
    EXPECT_EQ(draw(), a);
    Random::InitState(8);
    EXPECT_NE(draw(), a);
}

struct StepCounter : test::Probe {};

TEST(TimeSteps, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    test::TestRuntime rt;
    auto* p = rt.Make("Go")->AddComponent<test::Probe>();
    int fixed = 0;
    double lastClock = 0;
    p->onHook = [&](test::Probe&, const char* hook) {
        if (std::string(hook) == "FixedUpdate") {
            ++fixed;
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
            EXPECT_GT(Time::fixedTime(), lastClock);
            lastClock = Time::fixedTime();
        }
    };
    rt.Frames(60);  // one second at 60 Hz: 50 steps of 0.02 s
    EXPECT_EQ(fixed, 50);
    EXPECT_NEAR(Time::fixedTime(), 1.0, 1e-6);
    Time::SetTimeScale(0.0f);
    rt.Frames(60);
    EXPECT_EQ(fixed, 50);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
    Time::SetTimeScale(1.0f);
    rt.Frames(1, 10.0f);  // a long stall catches up only a few steps
    EXPECT_LE(fixed, 55);
    EXPECT_EQ(Time::frameCount(), 121);
}

}  // namespace
