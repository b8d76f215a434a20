// Bill::Show: the rights check per kind and mode, the choice of window and the properties it
// is given before it loads, the read-only flag, the bImport rule and the refresh filter.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "bills/invoice/invoice_window.h"
#include "bills/other/arp_bill.h"
#include "component/bill.h"
#include "controls/form.h"
#include "platform/date.h"
#include "platform/dictionary.h"
#include "platform/recordset.h"
#include "services/client_base.h"
#include "services/code_rule.h"
#include "services/gl_view.h"
#include "services/ledger_options.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "testing/recording_doubles.h"
#include "testing/recording_gl.h"
#include "testing/session_world.h"

namespace pelmora::component {
namespace {

using platform::Variant;

class ShowTest : public ::testing::Test {
 protected:
  // Runs `inspect` on the window Show opens, once its properties are set and it has loaded.
  template <class Window>
  void ExpectWindow(std::function<void(Window&)> inspect) {
    w.ui.OnWindow([inspect](controls::Form& form) {
      auto* window = dynamic_cast<Window*>(&form);
      ASSERT_NE(window, nullptr) << "opened " << form.name();
      inspect(*window);
    });
  }

  ShowTest() {
    // What an invoice window asks for while it opens: the ledger's lists, the local
    // currency, a number of its rule and the stock information service.
    w.world.Install<testing::RecordingSystemProfile>(services::kSystemProfileClass);
    w.world.Install<testing::RecordingCodeRule>(services::kCodeRuleClass);
    w.world.Install<testing::RecordingClientBase>(services::kClientBaseClass);
    w.world.Install<testing::RecordingLedgerOptions>(services::kLedgerOptionsClass);
    w.world.Install<testing::RecordingGLData>(services::kGLDataClass)->AddCurrency(1, 2);
    w.world.Install<services::StockInfo>(services::kStockInfoClass, std::make_shared<NoStock>());
    // A stored invoice (imported, as bImport says) reads as a header with no lines and no plan.
    auto invoices = w.world.Install<testing::RecordingRPInvoiceInfo>(services::kRPInvoiceInfoClass);
    const platform::Date day = platform::Date::FromYmd(2024, 3, 15);
    auto head = platform::Recordset::Create({"FNumber", "FDate", "FFincdate", "FImport"});
    head->AddRow({Variant("XSFP000009"), Variant(day), Variant(day), Variant(1)});
    invoices->log().SetAnswer("GetList", head);
    invoices->log().SetAnswer("GetDetail", platform::Recordset::Create({"FEntryID"}));
    w.world.Install<testing::RecordingNewBillInfo>(services::kNewBillInfoClass)
        ->log()
        .SetAnswer("getrpdetail", platform::Recordset::Create({"FDate"}));
  }

  // No product is known.
  class NoStock : public services::StockInfo {
   public:
    int32_t ExistenceCheck(const std::string&, bool, const Variant&, const std::string&) override {
      return 0;
    }
    platform::RecordsetPtr GetDetail(const std::string&, int32_t) override { return nullptr; }
    double GetiPrise(const std::string&, int32_t, int32_t, double) override { return 0; }
  };

  testing::SessionWorld w;
  Bill bill{w.world.env()};
};

struct RightsCase {
  std::string name;
  std::string kind;
  bool arp;
  int32_t mode;
  int16_t sub_kind;
  int32_t system_id;
  int32_t object_type;
  int32_t access;
};

class ShowRightsTest : public ShowTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(ShowRightsTest, AsksTheRightOfTheKindBeforeAnyWindow) {
  const RightsCase& c = GetParam();
  w.security->log().FailOn("AccessCheck", platform::ComError(-1, "LGSBase.SecurityInfo", "无权"));
  w.ui.Answer(platform::MsgAnswer::kOk);
  ShowOptions options;
  options.bImport = Variant(false);
  EXPECT_EQ(bill.Show(c.kind, c.arp, c.mode, 3, c.sub_kind, "", options), "");
  EXPECT_TRUE(w.ui.windows_shown().empty());
  const auto& call = w.security->log().LastCall("AccessCheck");
  EXPECT_EQ(call.args.at(1).ToInt32(), c.system_id);
  EXPECT_EQ(call.args.at(2).ToInt32(), c.object_type);
  EXPECT_EQ(call.args.at(3).ToInt32(), c.access);
  EXPECT_EQ(call.args.at(5).ToString(), "lgsarBill.NewBillUpdate");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShowRightsTest,
    ::testing::Values(RightsCase{"OtherBillNewReceivable", "ARPBill", true, 0, 0, 101, 2, 33554432},
                      RightsCase{"OtherBillEditPayable", "ARPBill", false, 1, 0, 111, 2, 1048576},
                      RightsCase{"ReceiptOrdinary", "ReceiveBill", true, 0, 0, 101, 4, 33554432},
                      RightsCase{"ReceiptPrepayment", "ReceiveBill", false, 0, 1, 111, 4, 33554432},
                      RightsCase{"ReceiptRefund", "ReceiveBill", true, 1, -1, 101, 5, 1048576},
                      RightsCase{"Invoice", "Invoice", true, 0, 0, 101, 1, 33554432},
                      RightsCase{"InvoiceNL", "InvoiceNL", false, 1, 0, 111, 1, 1048576},
                      RightsCase{"InvoiceYF", "InvoiceYF", false, 0, 0, 111, 1, 33554432},
                      RightsCase{"InvoiceTaxAnyNonZeroModeIsEdit", "InvoiceTax", true, 2, 0, 101, 1,
                                 1048576}),
    [](const ::testing::TestParamInfo<RightsCase>& info) { return info.param.name; });

TEST_F(ShowTest, UnknownKindOrOtherLetterCaseOpensNothingAndAsksNothing) {
  for (const char* kind : {"arpbill", "INVOICE", "BackBill", "", "Voucher"}) {
    EXPECT_EQ(bill.Show(kind, true, 0), "") << kind;
  }
  EXPECT_EQ(w.security->log().CountOf("AccessCheck"), 0u);
  EXPECT_TRUE(w.ui.windows_shown().empty());
}

// The other-bill and receipt windows open on a ledger; Show's properties for them, the
// read-only flag and the refresh filter a window leaves are tested with the windows in
// tests/bills.

struct InvoiceCase {
  std::string name;
  std::string kind;
  bool arp;
  int32_t mode;
  int32_t bill_id;
  std::string window;
  bool nong_lin;
  bool yun_fei;
  int32_t invoice_id;
};

class ShowInvoiceTest : public ShowTest, public ::testing::WithParamInterface<InvoiceCase> {};

TEST_P(ShowInvoiceTest, OpensTheWindowOfKindAndSide) {
  const InvoiceCase& c = GetParam();
  ExpectWindow<bills::InvoiceWindow>([&c](bills::InvoiceWindow& win) {
    EXPECT_EQ(win.name(), c.window);
    EXPECT_EQ(win.arp, c.arp);
    EXPECT_EQ(win.EditMode, c.mode);
    // bImport reaches a stored invoice; a new invoice is always a typed-in one.
    EXPECT_EQ(win.IsImport, c.mode != 0);
    EXPECT_EQ(win.NongLinTax, c.nong_lin);
    EXPECT_EQ(win.YunFei, c.yun_fei);
    EXPECT_EQ(win.InvoiceID, c.invoice_id);
  });
  ShowOptions options;
  options.bImport = Variant(true);
  bill.Show(c.kind, c.arp, c.mode, c.bill_id, 0, "", options);
  EXPECT_EQ(w.ui.windows_shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShowInvoiceTest,
    ::testing::Values(
        InvoiceCase{"PurchaseEditWithoutIdLeavesItUnset", "Invoice", false, 1, 0, "frmInvoiceAp",
                    false, false, 0},
        InvoiceCase{"FreightOnReceivableSideIsOrdinary", "InvoiceYF", true, 1, 4, "frmInvoiceAr",
                    false, false, 4},
        InvoiceCase{"FreightPurchase", "InvoiceYF", false, 1, 4, "frmInvoiceAp", false, true, 4},
        InvoiceCase{"AgriculturalPurchase", "InvoiceNL", false, 1, 4, "frmInvoiceAp", true, false,
                    4},
        // Show passes the id; the window's set-up of a new invoice starts it without one.
        InvoiceCase{"NewInvoiceIsSetUpWithoutThePassedId", "Invoice", true, 0, 25, "frmInvoiceAr",
                    false, false, 0},
        InvoiceCase{"VatSales", "InvoiceTax", true, 1, 6, "frmVATInvoiceAr", false, false, 6},
        InvoiceCase{"VatPurchase", "InvoiceTax", false, 1, 6, "frmVATInvoiceAp", false, false, 6}),
    [](const ::testing::TestParamInfo<InvoiceCase>& info) { return info.param.name; });

TEST_F(ShowTest, InvoiceEditWithoutBImportIsRefusedAfterTheRightsCheck) {
  w.ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_EQ(bill.Show("InvoiceTax", true, 1, 5), "");
  EXPECT_EQ(w.security->log().CountOf("AccessCheck"), 1u);
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "缺少参数bImport!");
  EXPECT_EQ(w.ui.boxes()[0].title, "Tessary软件");
  EXPECT_TRUE(w.ui.windows_shown().empty());
}

TEST_F(ShowTest, NewInvoiceNeedsNoBImport) {
  ExpectWindow<bills::InvoiceWindow>([](bills::InvoiceWindow& win) { EXPECT_FALSE(win.IsImport); });
  bill.Show("Invoice", true, 0);
  EXPECT_TRUE(w.ui.boxes().empty());
}

}  // namespace
}  // namespace pelmora::component
