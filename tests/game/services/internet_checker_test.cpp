// The connectivity check against a recording network: what reachability sends an echo, how
// the reply (or its absence) becomes "InternetOn", and that a late reply is dropped for good.

#include "game/services/internet_checker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/base/progress_keys.h"
#include "harness/game_harness.h"
#include "platform/services/network.h"
#include "platform/store/prefs.h"

namespace {

using game::ProgressKeys;
using platform::services::EchoRequest;
using platform::services::Reachability;
using testing_support::GameHarness;

// A network whose echo replies when the test says so.
class RecordingNetwork final : public platform::services::Network {
public:
    struct Echo final : EchoRequest {
        RecordingNetwork* owner;
        explicit Echo(RecordingNetwork* o) : owner(o) {}
        // Counts every echo destroyed, whether it was answered or given up. The write goes through
        // `owner`, so the network must outlive its echoes.
        ~Echo() override { ++owner->abandonedOrDone; }
        // The reply lives in the network and not in the echo, so setting it finishes whichever
        // echo is out at that moment.
        bool finished() override { return owner->reply.has_value(); }
        // Valid only once finished() has returned true; before that the optional is empty.
        int roundTripMs() const override { return *owner->reply; }
    };

    Reachability reach = Reachability::localNetwork;
    std::optional<int> reply;  // set: the echo has finished with this round trip
    std::vector<std::string> pinged;
    int abandonedOrDone = 0;

    Reachability reachability(std::string_view) override { return reach; }
    std::unique_ptr<EchoRequest> ping(std::string_view ipv4) override {
        // Copies the address, since the view need not stay valid after the call.
        pinged.emplace_back(ipv4);
        return std::make_unique<Echo>(this);
    }
};

class InternetCheck : public ::testing::Test {
protected:
    void SetUp() override { platform::services::setNetwork(&net); }
    void TearDown() override { platform::services::setNetwork(nullptr); }

    // The flag is stored before the scene loads. Tests pass the opposite of the answer they
    // expect, so a check that wrote nothing would be noticed.
    void startCheck(int previousFlag) {
        platform::store::setInt(ProgressKeys::internetOn, previousFlag);
        game.loadJson(R"({"objects": [{"name": "Net", "components": [{"type": "InternetChecker"}]}]})");
        game.step();
    }
    int flag() { return platform::store::getInt(ProgressKeys::internetOn); }

    // Declared before `game` so that it is destroyed after it: an echo still held by the scene
    // writes to the network as it goes.
    RecordingNetwork net;
    GameHarness game;
};

TEST_F(InternetCheck, OfflineReachabilityWritesZeroWithoutAnEcho) {
    // Carrier data is treated like no network at all: 0 is written and no ping goes out.
    for (Reachability reach : {Reachability::carrierData, Reachability::notReachable}) {
        net.reach = reach;
        net.pinged.clear();
        startCheck(1);
        EXPECT_EQ(flag(), 0);
        EXPECT_TRUE(net.pinged.empty());
    }
}

TEST_F(InternetCheck, ARepliedEchoIsOnlineZeroMillisecondsIncludedAndNoReplyIsOffline) {
    struct Case {
        int roundTrip;
        int flag;
    };
    // A round trip of 0 ms counts as an answer and a negative one as a failure. For {35, 1} the
    // flag starts at 0 and must rise to 1.
    for (Case c : {Case{0, 1}, Case{35, 1}, Case{-1, 0}}) {
        // A reply left from the previous case would finish the new echo at once.
        net.reply.reset();
        startCheck(1 - c.flag);
        EXPECT_EQ(net.pinged.back(), "127.0.0.1");
        game.stepSeconds(0.5f);
        EXPECT_EQ(flag(), 1 - c.flag) << "the previous answer holds while the echo is out";
        net.reply = c.roundTrip;
        game.step();
        EXPECT_EQ(flag(), c.flag) << "round trip " << c.roundTrip;
    }
}

TEST_F(InternetCheck, AReplyLaterThanTwoSecondsIsIgnoredAndTheRequestDropped) {
    startCheck(1);
    game.stepSeconds(2.1f);
    EXPECT_EQ(flag(), 0);
    // No reply was ever set, so this one destruction means that the checker let go of the request
    // itself.
    EXPECT_EQ(net.abandonedOrDone, 1);
    net.reply = 5;
    game.stepSeconds(0.5f);
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(net.pinged.size(), 1u) << "one check per start";
}

TEST_F(InternetCheck, FrozenGameTimeNeverTimesOut) {
    // Set before the check starts, so that none of its waiting is counted on a running clock.
    game.engine().clock().setScale(0);
    startCheck(1);
    game.step(600);
    EXPECT_EQ(flag(), 1);
    net.reply = -1;  // the check was still waiting: its answer now lands
    game.step();
    EXPECT_EQ(flag(), 0);
    game.engine().clock().setScale(1);
}

}  // namespace
