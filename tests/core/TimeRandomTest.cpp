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
    rt.Frames(1, 10.0f);  // a long stall catches up only the cap of 5 steps
    EXPECT_EQ(fixed, 55);
    EXPECT_EQ(Time::frameCount(), 121);
}

// After a long stall the loop catches up at most the cap of steps, then lets the rest go.
struct CatchUpCase {
    const char* name;
    float stall;
    int cap;
    int stepsInTheStall;
};

class TimeCatchUp : public ::testing::TestWithParam<CatchUpCase> {};

TEST_P(TimeCatchUp, StepsUpToTheCapThenLetsTheRestGo) {
    engine::RuntimeSettings settings;
    settings.assetRoot = SKYLINE_TEST_ASSETS;
    settings.project = engine::Project::Default();
    settings.maxFixedStepsPerFrame = GetParam().cap;
    engine::Runtime runtime(std::move(settings));
    runtime.Step(0.0f);
    ASSERT_EQ(Time::fixedStepCount(), 0);
    runtime.Step(GetParam().stall);
    EXPECT_EQ(Time::fixedStepCount(), GetParam().stepsInTheStall);
    // What was let go is not stepped later: one step's frame makes one step.
    runtime.Step(Time::fixedDeltaTime());
    EXPECT_EQ(Time::fixedStepCount(), GetParam().stepsInTheStall + 1);
}

const CatchUpCase kCatchUps[] = {
    {"LongStallStopsAtTheCap", 10.0f, 5, 5},
    {"ShortStallStepsWhatItOwes", 0.07f, 5, 3},
    {"AnotherCap", 10.0f, 2, 2},
};

INSTANTIATE_TEST_SUITE_P(Table, TimeCatchUp, ::testing::ValuesIn(kCatchUps),
                         [](const auto& p) { return std::string(p.param.name); });

// The physics clock is the step count times the step as written: it never falls behind.
TEST(TimeSteps, ThePhysicsClockIsExactWholeStepsOfTheWrittenStep) {
    test::TestRuntime rt;
    std::vector<double> clock;
    auto* p = rt.Make("Go")->AddComponent<test::Probe>();
    p->onHook = [&](test::Probe&, const char* hook) {
        if (std::string(hook) == "FixedUpdate") clock.push_back(Time::fixedTime());
    };
    rt.FixedFrames(100000);
    ASSERT_EQ(clock.size(), 100000u);
    for (size_t i = 0; i < clock.size(); ++i) {
        const auto step = static_cast<std::int64_t>(i) + 1;
        ASSERT_EQ(clock[i], static_cast<double>(step) * 0.02) << "step " << step;
        // A step that lands on a tenth reads as that tenth, with no help.
        ASSERT_EQ(static_cast<std::int64_t>(clock[i] * 10.0), step / 5) << "step " << step;
    }
    EXPECT_EQ(clock[224], 4.5);
}

}  // namespace
