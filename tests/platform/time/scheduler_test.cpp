// Routines and repeating timers on a real engine, stepped by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "harness/engine_fixture.h"
#include "platform/scene/reflect.h"
#include "platform/time/clock.h"
#include "platform/time/routine.h"

namespace {

using platform::time::Routine;
using platform::time::seconds;

// Keeps a list of what ran and at what game time, in the order it ran. Routines add to it from
// both sides of their wait, the repeating timer through Tick.
struct Recorder : platform::scene::Component {
    std::vector<std::pair<std::string, double>> calls;
    void note(const std::string& what) { calls.push_back({what, platform::time::now()}); }
    // `tag` is taken by value because a coroutine copies its parameters into its frame: a
    // reference to the caller's temporary string would dangle by the time the second note is made.
    Routine twoSteps(std::string tag, float wait) {
        note(tag + ":first");
        co_await seconds(wait);
        note(tag + ":second");
    }
    void Tick() { note("Tick"); }
    // invokeRepeating and cancelInvoke know the method by this string, so the name here must match
    // the one the tests pass.
    static void describe(platform::scene::TypeBuilder<Recorder>& t) { t.operation("Tick", &Recorder::Tick); }
};

class SchedulerTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        platform::scene::TypeRegistry::instance().add<Recorder>("TestRecorder");
        rec = addToNewObject<Recorder>("Owner");
    }
    Recorder* rec = nullptr;
};

TEST_F(SchedulerTest, FirstStepRunsAtOnceAndWaitCountsScaledTime) {
    rec->startRoutine(rec->twoSteps("a", 0.5f));
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(rec->calls[0].first, "a:first");
    // Still waiting at 0.45 s of 0.5; the next 0.1 s brings it to 0.55 and past the end.
    stepSeconds(0.45f);
    EXPECT_EQ(rec->calls.size(), 1u);
    stepSeconds(0.1f);
    ASSERT_EQ(rec->calls.size(), 2u);
    EXPECT_GE(rec->calls[1].second - rec->calls[0].second, 0.5f - 1e-4f);
}

TEST_F(SchedulerTest, TimeScaleZeroFreezesWaitsAndHalfSlowsThem) {
    rec->startRoutine(rec->twoSteps("a", 0.5f));
    platform::time::setScale(0);
    // Two seconds at scale 0 add nothing to the wait, which still has its full 0.5 s to go.
    stepSeconds(2.0f);
    EXPECT_EQ(rec->calls.size(), 1u);
    platform::time::setScale(0.5f);
    stepSeconds(0.9f);  // 0.45 s of game time
    EXPECT_EQ(rec->calls.size(), 1u);
    // Another 0.1 s of game time, 0.55 in all, which ends the wait.
    stepSeconds(0.2f);
    EXPECT_EQ(rec->calls.size(), 2u);
    platform::time::setScale(1);
}

TEST_F(SchedulerTest, RemovingTheOwnerEndsItsRoutinesOnly) {
    auto* other = addToNewObject<Recorder>("Other");
    rec->startRoutine(rec->twoSteps("mine", 0.3f));
    // A routine of `other`, run on `rec`: it ends with rec, its runner.
    rec->startRoutine(other->twoSteps("borrowed", 0.3f));
    other->startRoutine(other->twoSteps("theirs", 0.3f));
    rec->object().remove();
    step(1);
    stepSeconds(0.5f);
    std::vector<std::string> seen;
    // Both of these routines note into `other`, whose method they run, whoever runs them. So
    // "borrowed:first" is here, and the lack of "borrowed:second" shows that it ended with `rec`.
    for (auto& c : other->calls) seen.push_back(c.first);
    EXPECT_EQ(seen, (std::vector<std::string>{"borrowed:first", "theirs:first", "theirs:second"}));
    EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, SeveralInstancesRunSideBySide) {
    rec->startRoutine(rec->twoSteps("a", 0.2f));
    rec->startRoutine(rec->twoSteps("b", 0.1f));
    stepSeconds(0.3f);
    std::vector<std::string> order;
    for (auto& c : rec->calls) order.push_back(c.first);
    // The first steps run at once, in the order of the starts; the second steps come as the waits
    // end, b after 0.1 s and a after 0.2.
    EXPECT_EQ(order, (std::vector<std::string>{"a:first", "b:first", "b:second", "a:second"}));
}

TEST_F(SchedulerTest, RepeatingTimerFirstCallPeriodAndCancel) {
    // The first delay is shorter than a frame, so the first call falls on the very next step.
    rec->invokeRepeating("Tick", 0.0001f, 0.35f);
    step(1);
    ASSERT_EQ(rec->calls.size(), 1u);
    stepSeconds(1.0f);  // calls at 0.35 and 0.70 more
    EXPECT_EQ(rec->calls.size(), 3u);
    rec->cancelInvoke("Tick");
    stepSeconds(1.0f);
    EXPECT_EQ(rec->calls.size(), 3u);
}

TEST_F(SchedulerTest, TwoSeriesDoubleTheRateAndCancelAllStopsBoth) {
    rec->invokeRepeating("Tick", 0.0001f, 0.35f);
    stepSeconds(0.1f);
    rec->invokeRepeating("Tick", 0.0001f, 0.35f);
    // At 0.9 s the first series has run at about 0, 0.35 and 0.70, the second at 0.1, 0.45 and
    // 0.80. The same name twice makes two timers, not one restarted.
    stepSeconds(0.8f);
    EXPECT_EQ(rec->calls.size(), 6u);  // each series: 0, 0.35, 0.70 of its own start
    rec->cancelInvoke();
    stepSeconds(1.0f);
    EXPECT_EQ(rec->calls.size(), 6u);
}

// Ten hours in, a float second has 4 ms steps. Frames of 1 ms from there on.
class TenHoursIn : public SchedulerTest {
protected:
    void SetUp() override {
        SchedulerTest::SetUp();
        // The longest frame gets to ten hours in the fewest steps.
        dt = platform::time::kMaxFrame;
        while (platform::time::now() < 36000) step(1);
        dt = 0.001f;
        // One step at the new length before `start` is read, so that frames counted from it are 1
        // ms long.
        step(1);
        start = platform::time::now();
    }
    // Whole milliseconds since `start`.
    long frameOf(double time) const { return std::lround((time - start) / 0.001); }
    double start = 0;
};

TEST_F(TenHoursIn, EachFrameMovesTheClockByItsMillisecond) {
    for (int frame = 1; frame <= 10; ++frame) {
        step(1);
        // A clock kept in a float could not pass: at 36000 s it would stand still or jump by about
        // 4 ms.
        EXPECT_NEAR(platform::time::now() - start, frame * 0.001, 1e-6) << "frame " << frame;
    }
}

TEST_F(TenHoursIn, WaitsAndPeriodsEndOnTheirOwnFrame) {
    for (float wait : {0.001f, 0.005f, 0.0125f})
        rec->startRoutine(rec->twoSteps(std::to_string(wait), wait));
    rec->invokeRepeating("Tick", 0.0001f, 0.35f);
    // Drops the ":first" notes, made as the routines started.
    rec->calls.clear();
    step(1100);
    std::vector<std::pair<std::string, long>> seen;
    for (const auto& [what, at] : rec->calls) seen.push_back({what, frameOf(at)});
    // A wait ends on the first frame at or after its time, so 12.5 ms ends on frame 13. Tick is
    // due at 0.1 ms, hence frame 1, then every 350 frames; the next would be 1401, beyond the 1100
    // stepped. In frame 1 the timer comes before the routine, though it was started later.
    const std::vector<std::pair<std::string, long>> expected = {
        {"Tick", 1},
        {std::to_string(0.001f) + ":second", 1},
        {std::to_string(0.005f) + ":second", 5},
        {std::to_string(0.0125f) + ":second", 13},
        {"Tick", 351},
        {"Tick", 701},
        {"Tick", 1051}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SchedulerTest, UnknownOperationSchedulesNothing) {
    rec->invokeRepeating("NoSuchOperation", 0.1f, 0.1f);
    // An unknown name must leave no timer behind, not one that finds nothing to call at each
    // period.
    EXPECT_EQ(engine().scheduler().timerCount(), 0u);
}

}  // namespace
