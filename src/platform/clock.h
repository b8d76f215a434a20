// Clock: today's date for the component (new bills are dated today). Injected through the
// Environment so tests fix the day.
#pragma once

#include "platform/date.h"

namespace pelmora::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() const = 0;
};

// The local calendar day of the machine.
class SystemClock : public Clock {
 public:
  Date Today() const override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(Date today) : today_(today) {}
  Date Today() const override { return today_; }
  void Set(Date today) { today_ = today; }

 private:
  Date today_;
};

}  // namespace pelmora::platform
