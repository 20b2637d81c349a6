#include "framework/command_marks.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv::framework::marks {
namespace {

TEST(CommandMarks, KeepsEachCommandsPointsOnlyWhileSwitchedOn) {
  Recorder& recorder = Recorder::instance();
  recorder.switch_on(false);
  begin();
  mark(kReceived);
  EXPECT_TRUE(recorder.take().empty());  // off: nothing kept

  recorder.switch_on(true);
  begin();
  recorder.name("plugin:sql|execute");
  mark(kReceived);
  // A point marked on another thread goes to the command in flight.
  std::thread([] { mark(kWoken); }).join();
  Record apart;
  {
    Recorder::Private own(apart);
    mark(kStepped);  // kept apart from the command in flight
  }
  begin();
  mark(kReceived);

  const std::vector<Record> taken = recorder.take();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].command, "plugin:sql|execute");
  EXPECT_GT(taken[0].at[kReceived], 0);
  EXPECT_GE(taken[0].at[kWoken], taken[0].at[kReceived]);
  EXPECT_EQ(taken[0].at[kStepped], 0);
  EXPECT_GT(apart.at[kStepped], 0);
  EXPECT_GE(taken[1].at[kReceived], taken[0].at[kWoken]);
  EXPECT_TRUE(recorder.take().empty());  // taken once

  // Past its capacity the recorder drops commands rather than growing.
  for (std::size_t i = 0; i < Recorder::kCapacity; ++i) begin();
  begin();
  mark(kReceived);  // a command past the capacity
  const std::vector<Record> full = recorder.take();
  ASSERT_EQ(full.size(), Recorder::kCapacity);
  EXPECT_EQ(full.back().at[kReceived], 0);
  recorder.switch_on(false);
}

}  // namespace
}  // namespace qv::framework::marks
