// The currencies a bill window reads once in its life: the set and each currency's record
// come from the ledger the first time and from the book after; a failed read is not kept.
#include "support/currency_book.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/com_error.h"
#include "services/gl_view.h"
#include "testing/recording_gl.h"
#include "testing/session_world.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::support {
namespace {

// Fixture: the recording GL data service is installed under services::kGLDataClass before the book
// is built over the same services, so the book's reads are logged in gl.
class CurrencyBookTest : public ::testing::Test {
 protected:
  testing::SessionWorld w;
  std::shared_ptr<testing::RecordingGLData> gl =
      w.world.Install<testing::RecordingGLData>(services::kGLDataClass);
  CurrencyBook book{w.services};
};

// Three rows are added but the one with id 0 names no currency, so Rows() holds 2. Index 1 is then
// USD with rate 7.1 and operator "/".
TEST_F(CurrencyBookTest, TheSetIsReadOnceWithoutRowsThatNameNoCurrency) {
  gl->AddCurrency(1, 2, "RMB");
  gl->AddCurrency(2, 4, "USD", 7.1)->Operator = "/";
  gl->AddCurrency(0, 2, "none");
  // rows() only shows what is already cached, while Rows() reads from the ledger on first use.
  EXPECT_TRUE(book.rows().empty()) << "nothing read before the first use";

  ASSERT_EQ(book.Rows().size(), 2u);
  EXPECT_EQ(book.Rows()[1].id, 2);
  EXPECT_EQ(book.Rows()[1].rate, 7.1);
  EXPECT_EQ(book.Rows()[1].op, "/");
  EXPECT_EQ(book.rows().size(), 2u);
  // Rows() was called three times above, but the set was read only once.
  EXPECT_EQ(gl->log().CountOf("CurrencySet"), 1u);
}

// Each round makes four Get calls (2, 2, 1, 9), twelve in all, yet GetCurrency runs only three
// times. So a missing currency (9, giving nullptr) is also remembered and not asked for again.
TEST_F(CurrencyBookTest, EachRecordIsReadOnceAndACurrencyTheLedgerLacksToo) {
  gl->AddCurrency(1, 2, "RMB");
  gl->AddCurrency(2, 4, "USD", 7.1);
  for (int round = 0; round < 3; ++round) {
    ASSERT_NE(book.Get(2), nullptr);
    EXPECT_EQ(book.Get(2)->ScaleX, 4);
    EXPECT_EQ(book.Get(1)->ScaleX, 2);
    EXPECT_EQ(book.Get(9), nullptr);
  }
  EXPECT_EQ(gl->log().CountOf("GetCurrency"), 3u) << "currencies 2, 1 and 9, once each";
}

// QueueError makes only the next call of each method fail. The failed Rows() and Get(1) raise -1
// and cache nothing, so the following calls read again and succeed.
TEST_F(CurrencyBookTest, AFailedReadIsNotRememberedAndTheNextCallReadsAgain) {
  gl->AddCurrency(1, 2, "RMB");
  gl->log().QueueError("CurrencySet", platform::ComError(-1, "LGCGLView", "断开"));
  gl->log().QueueError("GetCurrency", platform::ComError(-1, "LGCGLView", "断开"));
  EXPECT_COM_ERROR(book.Rows(), -1);
  EXPECT_COM_ERROR(book.Get(1), -1);
  EXPECT_EQ(book.Rows().size(), 1u);
  EXPECT_NE(book.Get(1), nullptr);
}

}  // namespace
}  // namespace pelmora::support
