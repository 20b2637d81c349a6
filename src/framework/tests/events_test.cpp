/*
 * Checks the event hub against a runtime that has no windows and simply stores each script it is
 * asked to run. A subscription gets an event only when both its event name and its target fit, and
 * it goes away by unlisten or with its page.
 */
#include "framework/events.h"

#include <gtest/gtest.h>

#include "fake_runtime.h"

namespace qv::framework {
namespace {

TEST(Events, DeliversToMatchingSubscriptionsUntilUnlistened) {
  testing::FakeRuntime runtime;
  EventHub hub(runtime);
  std::uint32_t resized = hub.listen("window:resized", "main", "main", 7);
  hub.listen("window:resized", "main", "other", 8);
  hub.listen("something-else", "main", "main", 9);

  // Of the three subscriptions the second has another target and the third another event, so one
  // script is expected.
  hub.emit("window:resized", "main", {{"width", 1200}, {"height", 750}});
  ASSERT_EQ(runtime.scripts.size(), 1u);
  EXPECT_EQ(runtime.scripts[0].first, "main");
  EXPECT_EQ(runtime.scripts[0].second,
            event_delivery_script("window:resized", resized, 7, {{"width", 1200}, {"height", 750}}));

  hub.unlisten("window:resized", resized);
  runtime.scripts.clear();
  hub.emit("window:resized", "main", nullptr);
  EXPECT_TRUE(runtime.scripts.empty());
  EXPECT_EQ(hub.listener_count(), 2u);
}

TEST(Events, ANewPageDropsTheOldPagesSubscriptions) {
  testing::FakeRuntime runtime;
  EventHub hub(runtime);
  hub.listen("window:resized", "main", "main", 1);
  hub.listen("window:resized", "other", "main", 2);
  // The second argument of listen is the page that subscribed: the other page's entry stays
  // although its target is also "main".
  hub.drop_page("main");
  EXPECT_EQ(hub.listener_count(), 1u);
}

TEST(Events, UnlistenNeedsTheEventName) {
  testing::FakeRuntime runtime;
  EventHub hub(runtime);
  std::uint32_t id = hub.listen("a", "main", "", 1);
  hub.unlisten("b", id);
  EXPECT_EQ(hub.listener_count(), 1u);
}

TEST(Events, PayloadTextIsEscapedForTheScript) {
  std::string script = event_delivery_script("e", 1, 2, "\u2028</script>\"");
  EXPECT_NE(script.find(R"(\"")"), std::string::npos);
  EXPECT_EQ(script.find("\"\"\""), std::string::npos);
}

}  // namespace
}  // namespace qv::framework
