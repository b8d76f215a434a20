// Opening the attachment manager for the bill on screen: the screen id and access mode it is
// given, the refusal for a bill never saved, and how a failure is shown.
#include "support/attachments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/com_error.h"
#include "services/accessory.h"
#include "testing/session_world.h"

namespace pelmora::support {
namespace {

using platform::MsgAnswer;

// Fixture for the attachment tests: each test gets a fresh SessionWorld with a recording manager
// installed under services::kAccessoryMgrClass. Every DisplayIDs call that ShowAttachments makes
// can then be read back from manager->log().
class AttachmentsTest : public ::testing::Test {
 protected:
  testing::SessionWorld w;
  std::shared_ptr<testing::RecordingAccessoryMgr> manager =
      w.world.Install<testing::RecordingAccessoryMgr>(services::kAccessoryMgrClass);
};

// One window that opens attachments: the screen id it passes, whether saving is enabled there, and
// the access mode DisplayIDs is expected to receive.
struct OpenCase {
  std::string name;
  int32_t screen_id;
  bool save_enabled;
  int16_t mode;
};

class AttachmentsOpenTest : public AttachmentsTest,
                            public ::testing::WithParamInterface<OpenCase> {};

TEST_P(AttachmentsOpenTest, OpensTheManagerForTheBill) {
  const OpenCase& c = GetParam();
  // 4711 is the bill id. It is positive, so the bill counts as saved and the manager is opened
  // rather than the save prompt shown.
  ShowAttachments(w.services, c.screen_id, 4711, c.save_enabled);
  const auto& call = manager->log().LastCall("DisplayIDs");
  // DisplayIDs takes exactly three arguments in this order: screen id, bill id, access mode.
  ASSERT_EQ(call.args.size(), 3u);
  EXPECT_EQ(call.args[0].ToInt32(), c.screen_id);
  EXPECT_EQ(call.args[1].ToInt32(), 4711);
  EXPECT_EQ(call.args[2].ToInt32(), c.mode);
  // A successful open shows no message box at all.
  EXPECT_TRUE(w.ui.boxes().empty());
}

// The cases map save_enabled to the mode: true gives 2 (screens 2901 and 2902) and false gives 1
// (2903 and 2904). The screen id itself is passed through unchanged.
INSTANTIATE_TEST_SUITE_P(Windows, AttachmentsOpenTest,
                         ::testing::Values(OpenCase{"ReceiptBillEditable", 2901, true, 2},
                                           OpenCase{"OtherBillEditable", 2902, true, 2},
                                           OpenCase{"CheckedSalesInvoiceViewOnly", 2903, false, 1},
                                           OpenCase{"PurchaseInvoiceViewOnly", 2904, false, 1}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) {
                           // The case name becomes the test name, so it must be unique and made
                           // only of identifier characters.
                           return info.param.name;
                         });

class AttachmentsUnsavedTest : public AttachmentsTest,
                               public ::testing::WithParamInterface<int32_t> {};

// The queued kOk answers the one prompt. Bill ids 0 and -1 both count as never saved, so
// DisplayIDs is not reached and the manager log stays empty.
TEST_P(AttachmentsUnsavedTest, AnUnsavedBillOnlyAsksToSaveFirst) {
  w.ui.Answer(MsgAnswer::kOk);
  // save_enabled is true here, so the refusal comes from the bill id alone.
  ShowAttachments(w.services, 2902, GetParam(), true);
  EXPECT_TRUE(manager->log().calls().empty());
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "请先保存单据。");
  EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
  EXPECT_EQ(w.ui.boxes()[0].icon, platform::MsgIcon::kInformation);
}

// Both zero and a negative id are covered, since either one marks an unsaved bill.
INSTANTIATE_TEST_SUITE_P(Ids, AttachmentsUnsavedTest, ::testing::Values(0, -1));

// FailOn makes DisplayIDs raise the given ComError. The box text is the fixed prefix, then the
// error's description, then a new line with the source label and the error's source.
TEST_F(AttachmentsTest, AFailingManagerIsShownWithItsDescriptionAndSource) {
  manager->log().FailOn("DisplayIDs",
                        platform::ComError(-2147024891, "LGCAccessoryMgr", "附件目录不可写"));
  w.ui.Answer(MsgAnswer::kOk);
  // Bill id 5 is saved, so DisplayIDs is reached and fails.
  ShowAttachments(w.services, 2903, 5, true);
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "查看附件错误:附件目录不可写\n错误源：LGCAccessoryMgr");
  EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
  EXPECT_EQ(w.ui.boxes()[0].icon, platform::MsgIcon::kInformation);
}

// Without an installed manager, creating it fails inside ShowAttachments. That error must turn
// into the same kind of box instead of escaping to the caller.
TEST(Attachments, AManagerThatCannotBeCreatedIsShownNotRaised) {
  testing::SessionWorld w;  // no attachment manager registered
  w.ui.Answer(MsgAnswer::kOk);
  EXPECT_NO_THROW(ShowAttachments(w.services, 2901, 5, false));
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  // Only the prefix and the source line are checked, because the creation error's wording comes
  // from the world and not from this test. rfind with position 0 tests that the text starts with
  // the prefix.
  EXPECT_EQ(w.ui.boxes()[0].text.rfind("查看附件错误:", 0), 0u) << w.ui.boxes()[0].text;
  EXPECT_NE(w.ui.boxes()[0].text.find("\n错误源："), std::string::npos);
}

// InvoiceAttachmentScreen(true) selects 2903 and false selects 2904, the same ids used by the
// view-only cases above.
TEST(Attachments, InvoiceWindowsUseTheScreenOfTheirSide) {
  EXPECT_EQ(InvoiceAttachmentScreen(true), 2903);
  EXPECT_EQ(InvoiceAttachmentScreen(false), 2904);
}

}  // namespace
}  // namespace pelmora::support
