// Helpers for the platform tests: run a callable and check the ComError it raises.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/com_error.h"

namespace pelmora::platform::testing_support {

// Runs `action` and answers the ComError it raised; fails the test when it raised none.
template <class Action>
ComError CatchComError(Action&& action) {
  try {
    action();
  } catch (const ComError& error) {
    return error;
  }
  ADD_FAILURE() << "expected a ComError, none was raised";
  return ComError(0, "", "");
}

}  // namespace pelmora::platform::testing_support

// Expects `statement` to raise ComError number `expected`.
#define EXPECT_COM_ERROR(statement, expected)                                                 \
  EXPECT_EQ(::pelmora::platform::testing_support::CatchComError([&] { statement; }).number(), \
            (expected))
