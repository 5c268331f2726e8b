/*
 * Exercises how signals call their listeners: in which order, what happens when listeners
 * subscribe, unsubscribe, dispatch or throw during a call, and what becomes of them when their
 * owner dies. Listeners append to a shared list of strings, and comparing that list shows both who
 * was called and in what order. The last test covers the registry that hands out shared signal
 * instances.
 */
#include "data/signals/HapticSignal.h"
#include "data/signals/SignalRegistry.h"
#include "data/signals/TimeOfDaySignal.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

using Calls = std::vector<std::string>;

// A listening system in miniature: an engine object with a method listener.
struct Listener : Platform::Object {
    Listener(std::string name, Calls& calls) : name(std::move(name)), calls(calls) {}
    void OnDay(bool day) { calls.push_back(name + (day ? " day" : " night")); }
    std::string name;
    // Held by reference, so the list must outlive the listener; the tests declare it first for
    // that reason.
    Calls& calls;
};

TEST(Signals, EqualOrdersAreCalledNewestFirst)
{
    TimeOfDaySignal signal;
    Calls calls;
    Listener a("A", calls), b("B", calls), c("C", calls);
    signal.Subscribe<&Listener::OnDay>(a);
    signal.Subscribe<&Listener::OnDay>(b);
    signal.Subscribe<&Listener::OnDay>(c);
    signal.Dispatch(true);
    EXPECT_EQ(calls, (Calls{"C day", "B day", "A day"}));
}

TEST(Signals, LowerOrdersComeFirstAndASecondSubscriptionIsIgnored)
{
    TimeOfDaySignal signal;
    Calls calls;
    Listener a("A", calls), b("B", calls), c("C", calls);
    signal.Subscribe<&Listener::OnDay>(a, 1);
    signal.Subscribe<&Listener::OnDay>(b, 0);
    signal.Subscribe<&Listener::OnDay>(c, -1);
    // B keeps its order of 0. Had the 5 been taken, B would come after A, whose order is 1, or be
    // called twice.
    signal.Subscribe<&Listener::OnDay>(b, 5);
    signal.Unsubscribe<&Listener::OnDay>(c);
    signal.Unsubscribe<&Listener::OnDay>(c); // not subscribed any more: nothing happens
    signal.Dispatch(false);
    EXPECT_EQ(calls, (Calls{"B night", "A night"}));
    EXPECT_EQ(signal.ListenerCount(), 2u);
}

TEST(Signals, AListenerSubscribedDuringADispatchIsCalledFromTheNextOne)
{
    TimeOfDaySignal signal;
    Calls calls;
    Listener late("Late", calls);
    signal.Subscribe([&](bool) {
        calls.push_back("first");
        // Runs in the second dispatch as well, where it changes nothing because Late is already
        // subscribed. Being the newest of equal order, Late is then called before this lambda.
        signal.Subscribe<&Listener::OnDay>(late);
    });
    signal.Dispatch(true);
    EXPECT_EQ(calls, Calls{"first"});
    calls.clear();
    signal.Dispatch(true);
    EXPECT_EQ(calls, (Calls{"Late day", "first"}));
}

TEST(Signals, UnsubscribingDuringADispatchSkipsNobody)
{
    TimeOfDaySignal signal;
    Calls calls;
    // Declared before the lambda that captures them by reference, because their values are known
    // only after Subscribe returns and are read during the dispatch.
    TimeOfDaySignal::ListenerId self{};
    TimeOfDaySignal::ListenerId earlier{};
    signal.Subscribe([&](bool) { calls.push_back("A"); });
    self = signal.Subscribe([&](bool) {
        calls.push_back("B");
        signal.Unsubscribe(self);    // itself
        signal.Unsubscribe(earlier); // and the one called before it
    });
    earlier = signal.Subscribe([&](bool) { calls.push_back("C"); });
    signal.Dispatch(true);
    // C has run when B removes both itself and C. A loop by plain index would then step over A,
    // which must still be called.
    EXPECT_EQ(calls, (Calls{"C", "B", "A"}));
    calls.clear();
    signal.Dispatch(true);
    EXPECT_EQ(calls, Calls{"A"});
}

TEST(Signals, ADispatchFromInsideAListenerCallsEveryoneOnceInEachDispatch)
{
    TimeOfDaySignal signal;
    Calls calls;
    Listener a("A", calls);
    signal.Subscribe<&Listener::OnDay>(a);
    signal.Subscribe([&](bool day) {
        calls.push_back(day ? "outer" : "inner");
        // Only the day call dispatches again, so the nesting ends after one level. The inner
        // dispatch runs to its end, reaching A with night, before the outer one goes on to A with
        // day.
        if (day) signal.Dispatch(false);
    });
    signal.Dispatch(true);
    EXPECT_EQ(calls, (Calls{"outer", "inner", "A night", "A day"}));
}

TEST(Signals, AFailingListenerEndsThatDispatchOnlyAndIsLoggedOnce)
{
    HapticSignal signal;
    Calls calls;
    bool fail = true;
    signal.Subscribe([&](EHapticType) { calls.push_back("last"); });
    signal.Subscribe([&](EHapticType) {
        calls.push_back("failing");
        if (fail) throw Platform::NullReferenceError("Ref<PlayerData> is null");
    });
    signal.Subscribe([&](EHapticType) { calls.push_back("first"); });
    // Capturing has to begin before the dispatch that fails, or the error would be missed.
    Platform::ScopedLogCapture log;
    signal.Dispatch(EHapticType::upgrade);
    EXPECT_EQ(calls, (Calls{"first", "failing"}));
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("HapticSignal listener failed: NullReferenceError: Ref<PlayerData> is null")) << log.Text();
    calls.clear();
    // The failing listener is still subscribed, so once it stops throwing the dispatch reaches the
    // last one again.
    fail = false;
    signal.Dispatch(EHapticType::upgrade);
    EXPECT_EQ(calls, (Calls{"first", "failing", "last"}));
}

TEST(Signals, AListenerWhoseOwnerIsGoneIsNeverCalled)
{
    TimeOfDaySignal signal;
    Calls calls;
    auto owner = std::make_unique<Listener>("Gone", calls);
    signal.Subscribe<&Listener::OnDay>(*owner);
    // A lambda has no object to follow, so its owner is passed as the third argument; the order 0
    // is spelled out only to reach it.
    signal.Subscribe([&](bool) { calls.push_back("lambda of gone"); }, 0, owner.get());
    owner.reset();
    signal.Dispatch(true);
    EXPECT_TRUE(calls.empty());
}

TEST(Signals, TheRegistryHandsOutOneInstanceUntilCleared)
{
    // The registry is shared by the whole test program, so it is cleared before and after to keep
    // other tests' listeners out and this one's from staying.
    SignalRegistry::Clear();
    auto first = SignalRegistry::Get<HapticSignal>();
    EXPECT_EQ(first, SignalRegistry::Get<HapticSignal>());
    first->Subscribe([](EHapticType) {});
    SignalRegistry::Clear();
    auto second = SignalRegistry::Get<HapticSignal>();
    // Holding on to the first instance keeps it alive, so the second cannot be placed at the same
    // address and the comparison is meaningful.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->ListenerCount(), 0u);
    // A holder of the old instance can still use it, e.g. to unsubscribe in its teardown.
    EXPECT_EQ(first->ListenerCount(), 1u);
    SignalRegistry::Clear();
}

} // namespace
} // namespace Ostrel::Testing
