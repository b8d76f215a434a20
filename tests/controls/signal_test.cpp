// Signal: handlers in connection order, disconnection (also while the event runs), and the
// rule that a swallowed key or a cancel ends the round, through the controls that raise them.
#include "controls/signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"

namespace pelmora::controls {
namespace {

using Log = std::vector<std::string>;

// Connect appends a handler, while ConnectFirst puts its handler ahead of those already connected.
// So "first7" runs before "a7" and "b7", even though it was connected last.
TEST(SignalTest, HandlersRunInTheOrderConnectedAndConnectFirstGoesBeforeThem) {
  Signal<int> signal;
  Log log;
  signal.Connect([&](int v) { log.push_back("a" + std::to_string(v)); });
  signal.Connect([&](int v) { log.push_back("b" + std::to_string(v)); });
  signal.ConnectFirst([&](int v) { log.push_back("first" + std::to_string(v)); });
  signal.Emit(7);
  EXPECT_EQ(log, (Log{"first7", "a7", "b7"}));
}

// Disconnecting b removes only b, and a and c run in their original order. A second Disconnect
// changes nothing.
TEST(SignalTest, ADisconnectedHandlerNoLongerRunsAndTheOthersStay) {
  Signal<> signal;
  Log log;
  signal.Connect([&] { log.push_back("a"); });
  Connection b = signal.Connect([&] { log.push_back("b"); });
  signal.Connect([&] { log.push_back("c"); });
  EXPECT_TRUE(b.connected());
  b.Disconnect();
  EXPECT_FALSE(b.connected());
  b.Disconnect();  // twice is harmless
  signal.Emit();
  EXPECT_EQ(log, (Log{"a", "c"}));
}

// Copies of a Connection refer to the same handler. Disconnecting through either copy removes it,
// shows as disconnected in both, and leaves the signal empty.
TEST(SignalTest, ACopyOfAConnectionDisconnectsTheSameHandler) {
  Signal<> signal;
  int runs = 0;
  Connection original = signal.Connect([&] { ++runs; });
  Connection copy = original;
  copy.Disconnect();
  EXPECT_FALSE(original.connected());
  signal.Emit();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(signal.empty());
}

// Connecting nullptr returns a Connection that is not connected and adds nothing, so Emit has
// nothing to call.
TEST(SignalTest, AnEmptyHandlerIsNotConnected) {
  Signal<> signal;
  Connection c = signal.Connect(nullptr);
  EXPECT_FALSE(c.connected());
  EXPECT_TRUE(signal.empty());
  signal.Emit();
}

// The signal is destroyed before the connection. connected() then reports false, and Disconnect
// does nothing.
TEST(SignalTest, AConnectionOutlivingItsSignalDisconnectsHarmlessly) {
  Connection c;
  {
    Signal<> signal;
    c = signal.Connect([] {});
    EXPECT_TRUE(c.connected());
  }
  EXPECT_FALSE(c.connected());
  c.Disconnect();
}

// The handler disconnects itself and then still reads its by-value capture. This shows that its
// captures last until it returns. The second Emit runs only "other".
TEST(SignalTest, AHandlerDisconnectingItselfFinishesAndDoesNotRunAgain) {
  Signal<> signal;
  Log log;
  Connection self;
  std::string captured = "captured text";  // read after the disconnect, from the capture
  self = signal.Connect([&, captured] {
    self.Disconnect();
    log.push_back("self:" + captured);
  });
  signal.Connect([&] { log.push_back("other"); });
  signal.Emit();
  signal.Emit();
  EXPECT_EQ(log, (Log{"self:captured text", "other", "other"}));
}

// A handler disconnected by an earlier one during a round is skipped in that same round.
TEST(SignalTest, AHandlerDisconnectedByAnEarlierOneDoesNotRunInThatRound) {
  Signal<> signal;
  Log log;
  Connection later;
  signal.Connect([&] {
    log.push_back("first");
    later.Disconnect();
  });
  later = signal.Connect([&] { log.push_back("later"); });
  signal.Emit();
  EXPECT_EQ(log, (Log{"first"}));
}

// Handlers connected during a round, even through ConnectFirst, wait for the next round. The added
// flag adds them once, so the second round runs exactly one of each, placed around the adder.
TEST(SignalTest, AHandlerConnectedDuringARoundFirstRunsInTheNext) {
  Signal<> signal;
  Log log;
  bool added = false;
  signal.Connect([&] {
    log.push_back("adder");
    if (!added) {
      added = true;
      signal.ConnectFirst([&] { log.push_back("new first"); });
      signal.Connect([&] { log.push_back("new last"); });
    }
  });
  signal.Emit();
  EXPECT_EQ(log, (Log{"adder"}));
  log.clear();
  signal.Emit();
  EXPECT_EQ(log, (Log{"new first", "adder", "new last"}));
}

// Emit(0) runs a at depth 0, which emits depth 1, so a1 and b1 run in the nested round. Back in
// the outer round a disconnects b, so b0 never runs.
TEST(SignalTest, ANestedRoundSeesTheSameHandlersAndDisconnectionsCarryOver) {
  Signal<int> signal;
  Log log;
  Connection b;
  signal.Connect([&](int depth) {
    log.push_back("a" + std::to_string(depth));
    if (depth == 0) {
      signal.Emit(1);
      b.Disconnect();  // the outer round has not reached b yet
    }
  });
  b = signal.Connect([&](int depth) { log.push_back("b" + std::to_string(depth)); });
  signal.Emit(0);
  EXPECT_EQ(log, (Log{"a0", "a1", "b1"}));
}

// The first handler destroys the signal in the middle of a round. The round ends there, and
// "after" never runs.
TEST(SignalTest, ASignalDestroyedDuringItsRoundRunsNoFurtherHandler) {
  auto signal = std::make_unique<Signal<>>();
  Log log;
  signal->Connect([&] {
    log.push_back("destroys");
    signal.reset();
  });
  signal->Connect([&] { log.push_back("after"); });
  signal->Emit();
  EXPECT_EQ(log, (Log{"destroys"}));
}

// EmitUntil checks the predicate between handlers. After a sets the value to 0, b is skipped,
// while plain Emit runs both handlers.
TEST(SignalTest, EmitUntilStopsOnceTheRoundIsSettled) {
  Signal<int&> signal;
  Log log;
  signal.Connect([&](int& v) {
    log.push_back("a");
    v = 0;
  });
  signal.Connect([&](int&) { log.push_back("b"); });
  int value = 5;
  signal.EmitUntil([&value] { return value == 0; }, value);
  EXPECT_EQ(log, (Log{"a"}));
  log.clear();
  value = 5;
  signal.Emit(value);  // without the rule every handler runs
  EXPECT_EQ(log, (Log{"a", "b"}));
}

// ---- the settle rules of the events that carry a key or a cancel -------------------------

// A small window with a text box and a grid, with the focus on the text box.
struct Window {
  // Turns on key preview so window key handlers run before the control's. It places the controls,
  // gives the grid 2 columns and 3 rows, and loads the form before putting the focus on box.
  Window() {
    form.SetKeyPreview(true);
    box.Move(0, 0, 1000, 300);
    grid.Move(0, 600, 3000, 1500);
    grid.SetMaxCols(2);
    grid.SetMaxRows(3);
    form.Load();
    form.SetFocus(box);
  }
  Form form{"frmTest"};
  TextBox& box = form.Add<TextBox>("txtA");
  TextBox& other = form.Add<TextBox>("txtB");
  Grid& grid = form.Add<Grid>("spGrid");
};

// name serves both as the test name and as the failure message.
struct SettleCase {
  std::string name;
  // Connects a first handler that settles the event (swallows the key, cancels) and a
  // second one that appends "later" to the log, then raises the event.
  std::function<void(Window&, Log&)> run;
};

class SettleTest : public ::testing::TestWithParam<SettleCase> {};

// Every case must leave the log empty, because the first handler settles the event and so keeps
// every later handler from running.
TEST_P(SettleTest, LaterHandlersDoNotSeeASettledEvent) {
  Window w;
  Log log;
  GetParam().run(w, log);
  EXPECT_EQ(log, Log{}) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Events, SettleTest,
    ::testing::Values(
        SettleCase{"ASwallowedKeyDownReachesNoLaterHandlerOfTheControl",
                   [](Window& w, Log& log) {
                     w.box.events().key_down.Connect([](int& key, int) { key = 0; });
                     w.box.events().key_down.Connect([&](int&, int) { log.push_back("later"); });
                     // SendKeyDown returns the key as the handlers left it, so 0 means the key was
                     // swallowed.
                     EXPECT_EQ(w.form.SendKeyDown(&w.box, kKeyF7, 0), 0);
                   }},
        SettleCase{"AKeySwallowedByTheWindowReachesNeitherItsLaterHandlersNorTheControl",
                   [](Window& w, Log& log) {
                     // A key swallowed by the window's handler reaches neither the window's later
                     // handlers nor the control's own.
                     w.form.events().key_down.Connect([](int& key, int) { key = 0; });
                     w.form.events().key_down.Connect([&](int&, int) { log.push_back("later"); });
                     w.box.events().key_down.Connect([&](int&, int) { log.push_back("control"); });
                     w.form.SendKeyDown(&w.box, kKeyF7, 0);
                   }},
        SettleCase{"ASwallowedKeyPress",
                   [](Window& w, Log& log) {
                     w.box.events().key_press.Connect([](int& ascii) { ascii = 0; });
                     w.box.events().key_press.Connect([&](int&) { log.push_back("later"); });
                     w.form.SendKeyPress(&w.box, 'a');
                   }},
        SettleCase{"ASwallowedKeyUp",
                   [](Window& w, Log& log) {
                     w.box.events().key_up.Connect([](int& key, int) { key = 0; });
                     w.box.events().key_up.Connect([&](int&, int) { log.push_back("later"); });
                     w.form.SendKeyUp(&w.box, kKeyF7, 0);
                   }},
        SettleCase{"ACancelledValidateKeepsTheFocusAndAsksNoLaterHandler",
                   [](Window& w, Log& log) {
                     w.box.events().validate.Connect([](bool& cancel) { cancel = true; });
                     w.box.events().validate.Connect([&](bool&) { log.push_back("later"); });
                     // The cancel makes SetFocus return false and keeps the focus on box.
                     EXPECT_FALSE(w.form.SetFocus(w.other));
                     EXPECT_EQ(w.form.ActiveControl(), &w.box);
                   }},
        SettleCase{"ACancelledLeaveCellKeepsTheCell",
                   [](Window& w, Log& log) {
                     // Focuses the grid first, so (1,1) is the active cell that the cancelled move
                     // must keep.
                     w.form.SetFocus(w.grid);
                     auto& leave = w.grid.grid_events().leave_cell;
                     leave.Connect([](int32_t, int32_t, int32_t, int32_t, bool& c) { c = true; });
                     leave.Connect([&](int32_t, int32_t, int32_t, int32_t, bool&) {
                       log.push_back("later");
                     });
                     EXPECT_FALSE(w.grid.UserMoveTo(2, 2));
                     EXPECT_EQ(w.grid.active_row(), 1);
                   }},
        SettleCase{"ACancelledQueryUnloadKeepsTheWindowOpen",
                   [](Window& w, Log& log) {
                     w.form.form_events().query_unload.Connect(
                         [](bool& cancel, UnloadMode) { cancel = true; });
                     w.form.form_events().query_unload.Connect(
                         [&](bool&, UnloadMode) { log.push_back("later"); });
                     w.form.form_events().unload.Connect([&](bool&) { log.push_back("unload"); });
                     // A cancelled query_unload stops Close before unload, so "unload" is never
                     // logged and the form stays open.
                     EXPECT_FALSE(w.form.Close());
                     EXPECT_TRUE(w.form.IsOpen());
                   }}),
    [](const auto& info) { return info.param.name; });

// A key changed by one handler is passed on. The later window handler and the field both see Tab,
// and SendKeyDown returns Tab.
TEST(SignalKeyTest, AChangedKeyIsWhatTheLaterHandlersAndTheControlSee) {
  Window w;
  Log log;
  // The window turns Enter into Tab for its fields; the field's own handlers see Tab.
  w.form.events().key_down.Connect([](int& key, int) {
    if (key == kKeyReturn) key = kKeyTab;
  });
  w.form.events().key_down.Connect(
      [&](int& key, int) { log.push_back("window " + std::to_string(key)); });
  w.box.events().key_down.Connect(
      [&](int& key, int) { log.push_back("field " + std::to_string(key)); });
  EXPECT_EQ(w.form.SendKeyDown(&w.box, kKeyReturn, 0), kKeyTab);
  EXPECT_EQ(log, (Log{"window " + std::to_string(kKeyTab), "field " + std::to_string(kKeyTab)}));
}

// When the focus leaves the grid, LeaveCell reports -1,-1 as the new cell. A cancel then does not
// end the round, so both handlers run, unlike the cancelled move in
// ACancelledLeaveCellKeepsTheCell.
TEST(SignalKeyTest, EveryLeaveCellHandlerRunsWhenTheFocusLeavesTheGrid) {
  Window w;
  w.form.SetFocus(w.grid);
  Log log;
  auto& leave = w.grid.grid_events().leave_cell;
  leave.Connect([&](int32_t, int32_t, int32_t nc, int32_t nr, bool& cancel) {
    log.push_back("first " + std::to_string(nc) + "," + std::to_string(nr));
    cancel = true;  // has no effect: the focus is going
  });
  leave.Connect([&](int32_t, int32_t, int32_t, int32_t, bool&) { log.push_back("second"); });
  EXPECT_TRUE(w.form.SetFocus(w.box));
  EXPECT_EQ(log, (Log{"first -1,-1", "second"}));
}

}  // namespace
}  // namespace pelmora::controls
