// The busy indicator: nesting, the pointer shown and hidden once, and the counter below zero.
#include "support/busy.h"

#include <gtest/gtest.h>

#include "platform/com_error.h"
#include "testing/session_world.h"

namespace pelmora::support {
namespace {

// Only the outer scope changes the pointer. The UI busy depth goes 0 to 1 on the first Begin and
// back to 0 on the last End, while the shared counter reaches 2 in between.
TEST(WaitCursor, NestedScopesShowTheHourglassFromTheOuterStartToTheOuterEnd) {
  testing::SessionWorld w;
  {
    WaitCursor outer(w.services);
    EXPECT_EQ(w.ui.busy_depth(), 1);
    {
      WaitCursor inner(w.services);
      EXPECT_EQ(w.ui.busy_depth(), 1) << "the pointer is set once";
      EXPECT_EQ(BusyCounterOf(w.services).depth(), 2);
    }
    EXPECT_EQ(w.ui.busy_depth(), 1) << "still busy after the inner scope";
  }
  EXPECT_EQ(w.ui.busy_depth(), 0);
  EXPECT_EQ(BusyCounterOf(w.services).depth(), 0);
}

// The WaitCursor destructor runs while the exception unwinds, so the count and the pointer are
// both back at 0 once the catch is reached.
TEST(WaitCursor, ScopeLeftByAnErrorEndsItsCount) {
  testing::SessionWorld w;
  try {
    WaitCursor busy(w.services);
    throw platform::ComError(5, "test", "boom");
  } catch (const platform::ComError&) {
  }
  EXPECT_EQ(w.ui.busy_depth(), 0);
}

// BusyEnd on an idle counter raises kBusyBelowZero with an empty description and leaves the
// pointer alone.
TEST(BusyEnd, BelowZeroRaisesErrorOneAndTheNextBeginStillShowsTheHourglass) {
  testing::SessionWorld w;
  try {
    BusyEnd(w.services);
    FAIL() << "ending an idle counter must raise";
  } catch (const platform::ComError& error) {
    EXPECT_EQ(error.number(), platform::err::kBusyBelowZero);
    EXPECT_EQ(error.description(), "");
  }
  EXPECT_EQ(w.ui.busy_depth(), 0) << "the pointer is left as it was";
  // After that failed End, a Begin still shows the hourglass, so the counter was not left below
  // zero.
  BusyBegin(w.services);
  EXPECT_EQ(w.ui.busy_depth(), 1);
  BusyEnd(w.services);
  EXPECT_EQ(w.ui.busy_depth(), 0);
}

// The counter is reached through the services of one world. Beginning in `first` leaves `second`
// at 0.
TEST(BusyCounter, EveryCallerOfOneComponentSharesOneCounterAndWorldsDoNot) {
  testing::SessionWorld first;
  testing::SessionWorld second;
  BusyBegin(first.services);
  EXPECT_EQ(BusyCounterOf(first.services).depth(), 1);
  EXPECT_EQ(BusyCounterOf(second.services).depth(), 0);
  // This End balances the Begin above, so `first` finishes idle.
  BusyEnd(first.services);
}

}  // namespace
}  // namespace pelmora::support
