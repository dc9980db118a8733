/*
 * Binds named operations to an Event and invokes it after one target has been destroyed and with
 * one name that does not exist. Neither may stop the bindings that follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

// Shared by all Counter objects of the file, hence the clear() at the start of the test.
std::vector<std::string> calls;

class Counter : public Component {
  public:
    void Add(int n) { calls.push_back(name() + " +" + std::to_string(n)); }
    static void bind(OperationTable<Counter>& ops) { ops.add("Add", &Counter::Add); }
};

TEST(EventTest, BindingsRunInOrderAndAGoneTargetIsSkippedWithAWarning) {
    calls.clear();
    test::LogCapture log;
    World world;
    GameObject& a = world.create_object("A");
    a.add_component<Counter>();
    GameObject& coin = world.create_object("Coin");
    coin.add_component<Counter>();
    GameObject& b = world.create_object("B");
    b.add_component<Counter>();
    Event e;
    e.add(Ref<Object>(a), "Counter.Add", 1);
    e.add(Ref<Object>(coin), "Counter.Add", 2);
    e.add(Ref<Object>(b), "NoSuchOperation");
    e.add(Ref<Object>(b), "Counter.Add", 3);
    // The object goes away during the next step, so the event still holds the binding when it is
    // invoked.
    world.destroy(coin);
    world.step();
    e.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A +1", "B +3"}));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "event target of Counter.Add is gone"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "NoSuchOperation")) << "a fault is still a fault";
    e.invoke();
    // Two successful calls per invoke, twice.
    EXPECT_EQ(calls.size(), 4u) << "the event stays usable";
}

}  // namespace
}  // namespace sr
