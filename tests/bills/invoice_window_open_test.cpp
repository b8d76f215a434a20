// Every invoice window and variant opened through Bill::Show: its caption and title, its
// detail columns, the number its numbering rule gives, the task it holds, its header fields
// and what it locks.
#include <gtest/gtest.h>

#include <string>

#include "controls/controls.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using testing::InvoiceWorld;
using testing::Robot;

// One row per window and variant. kind and arp pick it through ShowNew, task is the task code held
// while it is open, width_section is where its widths are kept, columns counts both grids, col6,
// col9 and col12 are headings, and the flags cover the surcharge column and the cost fields.
struct OpenCase {
  const char* name;
  const char* kind;
  bool arp;
  const char* window;
  const char* caption;
  const char* title;
  const char* number;  // the first number of the window's rule
  const char* task;
  const char* width_section;
  int32_t columns;
  const char* col6;
  const char* col9;
  const char* col12;
  bool surcharge_shown;
  bool cost_fields;
  const char* customer_label;
};

class InvoiceOpens : public ::testing::TestWithParam<OpenCase> {};

TEST_P(InvoiceOpens, WithItsCaptionColumnsNumberAndTask) {
  const OpenCase& c = GetParam();
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    ran = true;
    EXPECT_EQ(win.name(), c.window);
    // The caption is the case's caption followed by the new-invoice suffix.
    EXPECT_EQ(win.caption(), std::string(c.caption) + "<新增>");
    EXPECT_EQ(win.Get("lblTitle").caption(), c.title);
    EXPECT_EQ(win.Get<controls::TextBox>("txtInvNum").text(), c.number);
    EXPECT_EQ(win.loaded_number(), c.number);
    // An open new window holds exactly one task of its code, and the check after ShowNew finds it
    // released.
    EXPECT_EQ(w.TaskCount(c.task), 1) << "the new-invoice task";
    EXPECT_EQ(win.design().width_section(), c.width_section);
    auto& detail = win.Get<controls::Grid>("spDetail");
    EXPECT_EQ(detail.max_cols(), c.columns);
    EXPECT_EQ(detail.Text(6, 0), c.col6);
    EXPECT_EQ(detail.Text(9, 0), c.col9);
    EXPECT_EQ(detail.Text(12, 0), c.col12);
    EXPECT_EQ(detail.Text(5, 0), "数量");
    // The last column and the one seven before it are hidden: 23 and 16 on 23-column windows, and
    // 24 and 17 on 24-column ones.
    EXPECT_TRUE(detail.ColHidden(c.columns)) << "the unit group is kept out of sight";
    EXPECT_TRUE(detail.ColHidden(c.columns - 7)) << "a line free item the ledger does not define";
    // Only 24-column windows have the surcharge column 13, and it shows, in both grids, only where
    // surcharge_shown is set.
    if (c.columns == 24) {
      EXPECT_EQ(detail.Text(13, 0), "附加费");
      EXPECT_EQ(!detail.ColHidden(13), c.surcharge_shown);
      EXPECT_EQ(!win.Get<controls::Grid>("spTotal").ColHidden(13), c.surcharge_shown);
    }
    auto& totals = win.Get<controls::Grid>("spTotal");
    EXPECT_EQ(totals.max_cols(), c.columns);
    EXPECT_EQ(totals.Text(0, 1), "合计");
    // The totals row takes column 9's width from the detail grid.
    EXPECT_EQ(totals.ColWidth(9), detail.ColWidth(9));
    // Windows with cost fields have no bank field and the others do, and only receivable windows
    // have a fourth header item.
    EXPECT_EQ(win.Find("fltTotalCost") != nullptr, c.cost_fields);
    EXPECT_EQ(win.Find("txtBank") != nullptr, !c.cost_fields);
    EXPECT_EQ(win.Find("txtItem(3)") != nullptr, c.arp);
    EXPECT_EQ(win.Get("lblItem", 0).caption(), c.customer_label);
    // lblItem(0) is tagged "1" on receivable windows and "8" on payable ones, and the explanation
    // holds 255 or 80 characters.
    EXPECT_EQ(win.Get("lblItem", 0).tag(), c.arp ? "1" : "8");
    EXPECT_EQ(win.Get<controls::TextBox>("txtExp").max_length(), c.arp ? 255 : 80);
    auto& plan = win.Get<controls::Grid>("spGather");
    EXPECT_EQ(plan.Text(1, 0), c.arp ? "应收日期" : "应付日期");
    EXPECT_EQ(plan.Text(2, 0), c.arp ? "收款金额" : "付款金额");
    EXPECT_EQ(plan.Text(1, 1), "2024-03-15") << "invoice date plus no credit days yet";
    EXPECT_EQ(win.Get("lblPreparer").caption(), "manager");
    EXPECT_EQ(win.Get("lblCyTypeName").caption(), "人民币");
    // A freshly opened window counts as unchanged, even with its defaults filled.
    EXPECT_FALSE(win.changed());
  });
  w.ShowNew(c.kind, c.arp);
  EXPECT_TRUE(ran);
  EXPECT_EQ(w.TaskCount(c.task), 0) << "released on closing";
}

// Six cases. The VAT purchase window keeps 23 columns while the other purchase variants have 24.
INSTANTIATE_TEST_SUITE_P(
    EveryWindowAndVariant, InvoiceOpens,
    ::testing::Values(
        OpenCase{"OrdinarySales", "Invoice", true, "frmInvoiceAr", "应收 - 普通发票 ", "普通发票",
                 "XSFP000003", "AR0201", "InvoiceAR", 23, "含税单价", "金额", "不含税金额", false,
                 false, "客户："},
        OpenCase{"OrdinaryPurchase", "Invoice", false, "frmInvoiceAp", "应付 - 普通发票 ",
                 "普通发票", "CGFP000001", "AP0201", "InvoiceAP", 24, "含税单价", "不含税金额",
                 "金额", false, true, "供应商："},
        OpenCase{"AgriculturalPurchase", "InvoiceNL", false, "frmInvoiceAp", "应付 - 农林计税发票 ",
                 "农林计税发票", "NCP000001", "AP0201", "InvoiceAPNL", 24, "含税单价", "不含税金额",
                 "金额", false, true, "供应商："},
        OpenCase{"FreightPurchase", "InvoiceYF", false, "frmInvoiceAp", "应付 - 运费发票 ",
                 "运费发票", "YFFP000001", "AP0201", "InvoiceAPYF", 24, "含税单价", "不含税金额",
                 "金额", true, true, "供应商："},
        OpenCase{"VATSales", "InvoiceTax", true, "frmVATInvoiceAr", "应收 - 增值税发票 ",
                 "增值税发票", "ZZXS000001", "AR0201", "VATInvoiceAR", 23, "单价", "金额",
                 "价税合计", false, false, "客户："},
        OpenCase{"VATPurchase", "InvoiceTax", false, "frmVATInvoiceAp", "应付 - 增值税发票 ",
                 "增值税发票", "ZZCG000001", "AP0201", "VATInvoiceAP", 23, "单价", "金额",
                 "价税合计", false, true, "供应商："}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::bills

namespace pelmora::bills {
namespace {

TEST(InvoiceOpensAgain, WithTheKeptColumnWidthsInTheDetailAndTotalsRows) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    // Setting column 9 of the detail grid to 2400 copies the width into the totals row at once.
    // The second window opened in the same world then starts at 2400 in both grids, and column 5
    // also stays matched.
    win.Get<controls::Grid>("spDetail").UserSetColWidth(9, 2400);
    EXPECT_EQ(win.Get<controls::Grid>("spTotal").ColWidth(9), 2400);
  });
  w.ShowNew("Invoice", false);
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    EXPECT_EQ(win.Get<controls::Grid>("spDetail").ColWidth(9), 2400);
    EXPECT_EQ(win.Get<controls::Grid>("spTotal").ColWidth(9), 2400);
    EXPECT_EQ(win.Get<controls::Grid>("spTotal").ColWidth(5),
              win.Get<controls::Grid>("spDetail").ColWidth(5));
  });
  w.ShowNew("Invoice", false);
}

// follows says whether the detail grid grows when the window is widened.
struct ResizeCase {
  const char* name;
  const char* kind;
  bool arp;
  bool follows;
};

class InvoiceResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(InvoiceResize, OnlyThePurchaseWindowKeepsItsControlsInProportion) {
  const ResizeCase& c = GetParam();
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    auto& detail = win.Get<controls::Grid>("spDetail");
    const int32_t width = detail.width();
    // The window widens by half, for example from 8000 to 12000. Only the ordinary and freight
    // purchase windows grow the grid with it.
    win.Move(win.left(), win.top(), win.width() * 3 / 2, win.height());
    EXPECT_EQ(detail.width() > width, c.follows);
  });
  w.ShowNew(c.kind, c.arp);
}

INSTANTIATE_TEST_SUITE_P(Windows, InvoiceResize,
                         ::testing::Values(ResizeCase{"OrdinarySales", "Invoice", true, false},
                                           ResizeCase{"OrdinaryPurchase", "Invoice", false, true},
                                           ResizeCase{"Freight", "InvoiceYF", false, true},
                                           ResizeCase{"VATPurchase", "InvoiceTax", false, false}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelmora::bills
