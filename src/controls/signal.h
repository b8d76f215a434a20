// Signal: one event of a control that any number of handlers listen to. A window, its family
// base and the bill-window base each connect their own handler to the same event (a grid's
// cell Change, a reference field's KeyDown) and none of them can replace another's.
//
//   Connection c = grid.grid_events().change.Connect([this](int32_t col, int32_t row) {...});
//   c.Disconnect();  // later, if the listener goes away before the control
//
// Order: handlers run in the order they were connected. ConnectFirst puts a handler before
// those already connected (a pop-up list that must see its field's keys before the window).
//
// Arguments by reference (a key code, a cancel flag) are shared: a handler may change them
// and the later handlers see the changed value. The control that raises an event with such
// an argument ends the round early when a handler has settled it (EmitUntil):
//   - a key set to 0 is swallowed: no later handler sees it;
//   - cancel set to true (Validate, LeaveCell, QueryUnload, Unload) is final: no later
//     handler runs, so none asks or shows anything for a move or close that will not happen.
//   Where a cancel has no effect (a grid left by the focus), every handler runs.
//
// Changes while an event runs are safe: a handler may connect or disconnect any handler,
// itself included. A handler disconnected during the round does not run after that; a
// handler connected during the round first runs on the next one. A Connection outlives its
// Signal harmlessly (Disconnect then does nothing), and a Signal destroyed during its own
// round runs no further handler. A disconnected handler (with what it captured) is released
// when the event next runs or a handler is next connected, and at the latest with the Signal.
//
// A Signal is neither copied nor moved: it lives inside its control.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pelmora::controls {

namespace signal_detail {

// What a Connection and its Signal share about one handler. The typed handler lives in the
// derived Slot of the Signal; this part needs no template.
struct SlotState {
  virtual ~SlotState() = default;
  bool connected = true;
};

// The handler list of a Signal, apart from the handler types.
class SlotList {
 public:
  SlotList() = default;
  ~SlotList();
  SlotList(const SlotList&) = delete;
  SlotList& operator=(const SlotList&) = delete;

  void Append(std::shared_ptr<SlotState> slot);
  void Prepend(std::shared_ptr<SlotState> slot);
  // Drops every handler (the ones of a round in progress do not run any more).
  void Clear();
  bool empty() const;
  // The connected handlers at this moment, in order: what one round runs through.
  std::vector<std::shared_ptr<SlotState>> Snapshot() const;

 private:
  // Forgets handlers that were disconnected. A round in progress keeps its own snapshot, so
  // this is safe at any time.
  void Compact() const;

  mutable std::vector<std::shared_ptr<SlotState>> slots_;
};

}  // namespace signal_detail

// A handle on one connected handler. Default-constructed or disconnected handles do nothing.
// Copies share the handler: disconnecting one disconnects it for all.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<signal_detail::SlotState> slot) : slot_(std::move(slot)) {}

  // The handler no longer runs (from now on, also within a round in progress).
  void Disconnect();
  bool connected() const;

 private:
  std::weak_ptr<signal_detail::SlotState> slot_;
};

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Adds a handler after those connected; an empty handler is ignored (answers a handle
  // that is not connected).
  Connection Connect(Handler handler) { return Add(std::move(handler), false); }
  // Adds a handler before those connected.
  Connection ConnectFirst(Handler handler) { return Add(std::move(handler), true); }
  // Disconnects every handler.
  void DisconnectAll() { slots_.Clear(); }
  // No handler is connected.
  bool empty() const { return slots_.empty(); }

  // Runs every handler, in order.
  void Emit(Args... args) const {
    EmitUntil([] { return false; }, args...);
  }
  // Runs the handlers in order until `settled()` answers true after one of them.
  template <class Settled>
  void EmitUntil(Settled settled, Args... args) const {
    if (slots_.empty()) return;
    // The round runs through the handlers connected when it began; the snapshot keeps each
    // one alive while it runs, whatever it disconnects.
    for (const auto& state : slots_.Snapshot()) {
      if (!state->connected) continue;
      static_cast<const Slot&>(*state).handler(args...);
      if (settled()) return;
    }
  }

 private:
  struct Slot : signal_detail::SlotState {
    explicit Slot(Handler h) : handler(std::move(h)) {}
    Handler handler;
  };

  Connection Add(Handler handler, bool first) {
    if (!handler) return Connection();
    auto slot = std::make_shared<Slot>(std::move(handler));
    Connection connection(slot);
    if (first) {
      slots_.Prepend(std::move(slot));
    } else {
      slots_.Append(std::move(slot));
    }
    return connection;
  }

  signal_detail::SlotList slots_;
};

}  // namespace pelmora::controls
