// Invoice lines typed into the windows with the robot: the worked examples of each window's
// formulas, red negatives, unknown products and units, row validation, inserting and
// deleting rows, and a failing formula leaving the cells as they were.
#include <gtest/gtest.h>

#include <string>

#include "controls/controls.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using testing::InvoiceWorld;
using testing::Robot;

// spDetail holds the lines, spTotal one row of sums on the same columns, and spGather the plan.
// Cells are addressed (column, row), with row 0 holding the headings.
controls::Grid& Detail(InvoiceWindow& win) { return win.Get<controls::Grid>("spDetail"); }
controls::Grid& Totals(InvoiceWindow& win) { return win.Get<controls::Grid>("spTotal"); }
controls::Grid& Plan(InvoiceWindow& win) { return win.Get<controls::Grid>("spGather"); }
std::string Status(InvoiceWindow& win) {
  return win.Get<controls::StatusBar>("staBar").PanelText(2);
}

// ---- the ordinary sales invoice ----

TEST(InvoiceArLines, QuantityAfterProductGivesAmountsAndRateChangeMovesNetPrice) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    // The product code W02 fills the name, model and unit, the tax-inclusive price 117.00 in
    // column 6 and the rate 17.00 in column 10. Column 7 is 117 / 1.17 = 100.00.
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    EXPECT_EQ(g.Value(2, 1), "水泵");
    EXPECT_EQ(g.Value(3, 1), "QB-60");
    EXPECT_EQ(g.Value(4, 1), "公斤");
    EXPECT_EQ(g.Value(6, 1), "117.00");
    EXPECT_EQ(g.Value(10, 1), "17.00");
    EXPECT_EQ(g.Value(7, 1), "100.00") << "the price excluding tax follows the product's";
    // The quantity shows as 10 with no decimals, taken from W02. The amount is 10 × 117 = 1170.00,
    // the part without tax is 10 × 100 = 1000.00, and the tax is the difference, 170.00.
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "10"));
    EXPECT_EQ(g.Value(5, 1), "10") << "the product's quantity decimals";
    EXPECT_EQ(g.Value(9, 1), "1170.00");
    EXPECT_EQ(g.Value(12, 1), "1000.00");
    EXPECT_EQ(g.Value(11, 1), "170.00");
    // At 13% the price without tax is 117 / 1.13 = 103.54, ten of them make 1035.40, and the tax
    // is 1170 − 1035.40 = 134.60. The amount stays 1170 because the inclusive price is kept.
    ASSERT_TRUE(robot.TypeCell(g, 10, 1, "13"));
    EXPECT_EQ(g.Value(7, 1), "103.54");
    EXPECT_EQ(g.Value(12, 1), "1035.40");
    EXPECT_EQ(g.Value(11, 1), "134.60");
    ASSERT_TRUE(robot.TypeCell(g, 10, 1, "17"));
    // Back at 17% the price returns to exactly 100.00, so each rate change works from the
    // inclusive price and not from the last result.
    EXPECT_EQ(g.Value(7, 1), "100.00");
    // The totals follow once the row is a line of the invoice.
    EXPECT_EQ(Totals(win).Value(9, 1), "0.00");
    // Moving to row 2 validates row 1 and counts it as a line. The plan's single row then takes
    // the invoice's 1170.
    ASSERT_TRUE(robot.MoveToCell(g, 1, 2));
    EXPECT_EQ(win.DetailRowCount(), 1);
    EXPECT_EQ(Totals(win).Value(9, 1), "1170.00");
    EXPECT_EQ(Totals(win).Value(11, 1), "170.00");
    EXPECT_EQ(Totals(win).Value(12, 1), "1000.00");
    EXPECT_EQ(Plan(win).Value(2, 1), "1170.00") << "the plan's first row follows";
    EXPECT_EQ(win.PlanRowCount(), 1);
    // An edit of a counted line moves the totals at once.
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "20"));
    // 20 × 117 = 2340.00, in the totals and the plan at once, without leaving the row.
    EXPECT_EQ(Totals(win).Value(9, 1), "2340.00");
    EXPECT_EQ(Plan(win).Value(2, 1), "2340.00");
    EXPECT_TRUE(win.changed());
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceArLines, NegativeQuantityIsShownRedAndEditedWithItsSign) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    // -5 × 117 = -585. The quantity and the amount both show without sign in red, while CellSign
    // and SumColumn read the true negative.
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "-5"));
    EXPECT_EQ(g.Value(5, 1), "5");
    EXPECT_EQ(g.CellForeColor(5, 1), controls::kRed);
    EXPECT_EQ(win.CellSign(g, 5, 1), -1);
    EXPECT_EQ(g.Value(9, 1), "585.00");
    EXPECT_EQ(g.CellForeColor(9, 1), controls::kRed) << "the amount is -585";
    ASSERT_TRUE(robot.MoveToCell(g, 1, 2));
    EXPECT_EQ(Totals(win).Value(9, 1), "585.00");
    EXPECT_EQ(Totals(win).CellForeColor(9, 1), controls::kRed);
    EXPECT_EQ(win.SumColumn(g, 9, win.DetailRowCount()).ToDouble(), -585);
    // Entering the cell shows the true value in black.
    ASSERT_TRUE(g.UserEnterCell(5, 1));
    EXPECT_EQ(g.Value(5, 1), "-5");
    EXPECT_EQ(g.CellForeColor(5, 1), controls::kBlack);
    g.UserLeaveEdit();
    EXPECT_EQ(g.CellForeColor(5, 1), controls::kRed);
    // Switching the display off shows every red number as a black negative.
    robot.ClickTool("NegativeRed");
    EXPECT_EQ(g.Value(5, 1), "-5");
    EXPECT_EQ(g.Value(9, 1), "-585.00");
    EXPECT_EQ(Totals(win).Value(9, 1), "-585.00");
    EXPECT_EQ(g.CellForeColor(9, 1), controls::kBlack);
    // With the red display off, the plan's first row also shows -585.00.
    EXPECT_EQ(Plan(win).Value(2, 1), "-585.00");
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceArLines, UnknownProductEmptiesTheProductAndAFilledRowMayNotBeLeft) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "1"));
    ASSERT_TRUE(robot.MoveToCell(g, 1, 2));
    ASSERT_EQ(win.DetailRowCount(), 1);
    // The beep count is read first so the check below finds exactly one beep for the unknown code.
    const int beeps = w.ui.beeps();
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "NOPE"));
    EXPECT_EQ(w.ui.beeps(), beeps + 1);
    EXPECT_EQ(Status(win), kUnknownProduct);
    // Columns 17 to 19 are cleared along with the product. The row, already a line, now fails with
    // kNeedProduct, and RowData of row 1 reads 0.
    EXPECT_EQ(g.Value(17, 1), "");
    EXPECT_EQ(g.Value(18, 1), "");
    EXPECT_EQ(g.Value(19, 1), "");
    EXPECT_FALSE(robot.MoveToCell(g, 1, 2)) << "a line without product keeps the cursor";
    EXPECT_EQ(Status(win), kNeedProduct);
    EXPECT_EQ(g.RowData(1), 0);
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceArLines, UnitByCodeAndUnknownUnit) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    // The unit code T gives the unit name in column 4 and its id 2 in column 20. The unknown code
    // BOX clears both and shows kUnknownUnit.
    ASSERT_TRUE(robot.TypeCell(g, 4, 1, "T"));
    EXPECT_EQ(g.Value(4, 1), "吨");
    EXPECT_EQ(g.Value(20, 1), "2");
    ASSERT_TRUE(robot.TypeCell(g, 4, 1, "BOX"));
    EXPECT_EQ(Status(win), kUnknownUnit);
    EXPECT_EQ(g.Value(20, 1), "");
    EXPECT_EQ(g.Value(4, 1), "");
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceArLines, FullDiscountLeavesQuantityAndPriceAsTheyWere) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "10"));
    // Column 8 at 100 is the full discount. The amount 500 typed after it leaves quantity 10 and
    // price 117.00 as they were, with an error in the status.
    ASSERT_TRUE(robot.TypeCell(g, 8, 1, "100"));
    ASSERT_TRUE(robot.TypeCell(g, 9, 1, "500"));
    EXPECT_EQ(g.Value(5, 1), "10");
    EXPECT_EQ(g.Value(6, 1), "117.00");
    // The status is only checked for the error prefix, and it is printed when the check fails.
    EXPECT_NE(Status(win).find("错误:"), std::string::npos) << Status(win);
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceLines, InsertingBeforeAnEmptyRowAndDeletingAtTwoRowsAreRefused) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    // Inserting on the empty first row is refused with kFillRowFirst.
    ASSERT_TRUE(robot.MoveToCell(g, 1, 1));
    robot.ClickTool("InsertRecord");
    EXPECT_EQ(Status(win), kFillRowFirst);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "1"));
    ASSERT_TRUE(robot.MoveToCell(g, 1, 2));
    ASSERT_TRUE(robot.TypeCell(g, 1, 2, "W05"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 2, "2"));
    ASSERT_TRUE(robot.MoveToCell(g, 1, 3));
    ASSERT_EQ(win.DetailRowCount(), 2);
    // W02 × 1 at 117 plus W05 × 2 makes 177, so the W05 line comes to 60.
    EXPECT_EQ(Totals(win).Value(9, 1), "177.00");
    // A row inserted before the first line is an empty line of the invoice.
    ASSERT_TRUE(robot.MoveToCell(g, 1, 1));
    // Inserting on row 1 pushes W02 down to row 2 and counts the new empty row as a line, which
    // gives 3.
    robot.ClickTool("InsertRecord");
    EXPECT_EQ(win.DetailRowCount(), 3);
    EXPECT_EQ(g.Value(1, 2), "W02");
    // Deleting it and then the first line: the totals lose exactly that line.
    robot.ClickTool("DeleteRecord");
    robot.ClickTool("DeleteRecord");
    // With the empty row and the W02 line gone only W05 is left: 60 in total and without tax, and
    // 0 tax.
    EXPECT_EQ(win.DetailRowCount(), 1);
    EXPECT_EQ(g.Value(1, 1), "W05");
    EXPECT_EQ(Totals(win).Value(9, 1), "60.00");
    EXPECT_EQ(Totals(win).Value(12, 1), "60.00");
    EXPECT_EQ(Totals(win).Value(11, 1), "0.00");
    while (g.max_rows() > 2) robot.ClickTool("DeleteRecord");
    // Once the grid is down to two rows, one more delete is refused with kNeedlessDelete and both
    // rows stay.
    robot.ClickTool("DeleteRecord");
    EXPECT_EQ(g.max_rows(), 2);
    EXPECT_EQ(Status(win), kNeedlessDelete);
  });
  w.ShowNew("Invoice", true);
}

// ---- VAT windows ----

TEST(InvoiceVATLines, EditedTotalGivesAmountAndTaxAndARateOfZeroStillAddsUp) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    // The VAT window swaps the price columns: column 7 holds the inclusive 117.00, and column 6
    // holds 117 / 1.17 = 100.00.
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    EXPECT_EQ(g.Value(10, 1), "17.00");
    EXPECT_EQ(g.Value(7, 1), "117.00");
    EXPECT_EQ(g.Value(6, 1), "100.00") << "the price excluding tax from the product's";
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "10"));
    // The amount is 10 × 100 = 1000.00, with 170.00 tax at 17% and 1170.00 in total in column 12.
    EXPECT_EQ(g.Value(9, 1), "1000.00");
    EXPECT_EQ(g.Value(11, 1), "170.00");
    EXPECT_EQ(g.Value(12, 1), "1170.00");
    // An edited total of 2340 is split back into 2340 / 1.17 = 2000.00 amount and 340.00 tax.
    ASSERT_TRUE(robot.TypeCell(g, 12, 1, "2340"));
    EXPECT_EQ(g.Value(9, 1), "2000.00");
    EXPECT_EQ(g.Value(11, 1), "340.00");
    // At a rate of 0, a total of 2000 gives amount 2000 and tax 0, so dividing by 1 + rate still
    // adds up.
    ASSERT_TRUE(robot.TypeCell(g, 10, 1, "0"));
    ASSERT_TRUE(robot.TypeCell(g, 12, 1, "2000"));
    EXPECT_EQ(g.Value(9, 1), "2000.00");
    EXPECT_EQ(g.Value(11, 1), "0.00");
    EXPECT_EQ(g.Value(12, 1), "2000.00");
    ASSERT_TRUE(robot.MoveToCell(g, 1, 2));
    EXPECT_EQ(Totals(win).Value(12, 1), "2000.00");
    EXPECT_EQ(Plan(win).Value(2, 1), "2000.00");
    EXPECT_EQ(win.remembered_tax_rate(), 17) << "a rate of 0 is not remembered";
  });
  w.ShowNew("InvoiceTax", true);
}

TEST(InvoiceVATLines, QuantityWithoutPriceIsWorkedOutOfTheTotal) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    // On the VAT purchase window the price is set to 0 and the total to 1170. Then quantity 10
    // gives a price of 1170 / 1.17 / 10 = 100.00, an amount of 1000 and tax of 170.
    ASSERT_TRUE(robot.TypeCell(g, 6, 1, "0"));
    ASSERT_TRUE(robot.TypeCell(g, 12, 1, "1170"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "10"));
    EXPECT_EQ(g.Value(6, 1), "100.00");
    EXPECT_EQ(g.Value(9, 1), "1000.00");
    EXPECT_EQ(g.Value(11, 1), "170.00");
  });
  w.ShowNew("InvoiceTax", false);
}

TEST(InvoiceVATLines, NegativeRateIsRefusedOnLeavingTheRow) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "1"));
    // A rate of -3 is accepted while typing. ValidateDetailRow then returns kNegativeRate for row
    // 1.
    ASSERT_TRUE(robot.TypeCell(g, 10, 1, "-3"));
    EXPECT_EQ(win.ValidateDetailRow(1, false), kNegativeRate);
  });
  w.ShowNew("InvoiceTax", true);
}

TEST(InvoiceVATLines, TaxTakenFromAThousandsTotalIsTheNumberNotItsText) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "100"));
    ASSERT_TRUE(robot.TypeCell(g, 12, 1, "11700"));
    // 11700 / 1.17 = 10000.00, and the tax is 11700 − 10000 = 1700.00.
    EXPECT_EQ(g.Value(11, 1), "1700.00") << "not 1, as \"1,700.00\" read back would give";
    EXPECT_EQ(g.Value(9, 1), "10000.00");
  });
  w.ShowNew("InvoiceTax", true);
}

TEST(InvoiceVATLines, TotalsCoverTheInvoicesLinesNotAnInvalidRowBelowThem) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "10"));
    ASSERT_TRUE(robot.MoveToCell(g, 1, 2));
    ASSERT_TRUE(robot.TypeCell(g, 1, 2, "W05"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 2, "4"));
    // Row 2 holds W05 × 4 at a rate of -3, which makes it an invalid row below a valid line.
    ASSERT_TRUE(robot.TypeCell(g, 10, 2, "-3"));
    // The second row is no line of the invoice: it may be left upwards, and counts nowhere.
    ASSERT_TRUE(robot.MoveToCell(g, 1, 1));
    EXPECT_EQ(Status(win), kNegativeRate);
    EXPECT_EQ(win.DetailRowCount(), 1);
    EXPECT_EQ(Totals(win).Value(12, 1), "1170.00");
    EXPECT_EQ(Plan(win).Value(2, 1), "1170.00");
    // Nor does an edit of it.
    ASSERT_TRUE(robot.TypeCell(g, 5, 2, "8"));
    EXPECT_EQ(Totals(win).Value(12, 1), "1170.00");
    // Once valid and left, it is a line and counts.
    ASSERT_TRUE(robot.TypeCell(g, 10, 2, "0"));
    ASSERT_TRUE(robot.MoveToCell(g, 1, 3));
    EXPECT_EQ(win.DetailRowCount(), 2);
    // At rate 0, W05 × 8 at 30 adds 240, so the total becomes 1170 + 240 = 1410.00.
    EXPECT_EQ(Totals(win).Value(12, 1), "1410.00");
  });
  w.ShowNew("InvoiceTax", true);
}

// ---- purchase variants ----

TEST(InvoiceApLines, FreightTaxComesFromTheAmountLessSurcharge) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    // W04 comes with a rate of 7. An amount of 1000 with a surcharge of 100 gives tax (1000 − 100)
    // × 7% = 63.00 and column 9 = 1000 − 100 − 63 = 837.00.
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W04"));
    EXPECT_EQ(g.Value(10, 1), "7.00");
    ASSERT_TRUE(robot.TypeCell(g, 12, 1, "1000"));
    ASSERT_TRUE(robot.TypeCell(g, 13, 1, "100"));
    EXPECT_EQ(g.Value(11, 1), "63.00");
    EXPECT_EQ(g.Value(9, 1), "837.00");
    ASSERT_TRUE(robot.MoveToCell(g, 1, 2));
    EXPECT_EQ(Totals(win).Value(13, 1), "100.00");
    EXPECT_EQ(Totals(win).Value(12, 1), "1000.00");
    // The header's total cost takes the 1000 from the totals, and the plan's first row follows it.
    EXPECT_EQ(win.Get<controls::NumberBox>("fltTotalCost").value(), 1000);
    EXPECT_EQ(Plan(win).Value(2, 1), "1000.00") << "the plan follows the total cost";
    // A surcharge above the amount makes the line invalid.
    ASSERT_TRUE(robot.TypeCell(g, 13, 1, "1200"));
    // A surcharge of 1200, above the amount of 1000, fails the line with kSurchargeAboveAmount.
    EXPECT_EQ(win.ValidateDetailRow(1, false), kSurchargeAboveAmount);
  });
  w.ShowNew("InvoiceYF", false);
}

TEST(InvoiceApLines, AgriculturalTaxIsTakenFromTheAmount) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W03"));
    ASSERT_TRUE(robot.TypeCell(g, 12, 1, "1000"));
    // W03 at an amount of 1000 gives tax 130.00, which is 13% of the amount, and 870.00 for the
    // rest.
    EXPECT_EQ(g.Value(9, 1), "870.00");
    EXPECT_EQ(g.Value(11, 1), "130.00");
  });
  w.ShowNew("InvoiceNL", false);
}

TEST(InvoiceApLines, SupplierPriceBreakFollowsTheQuantity) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    // Supplier S001 prices W02 by quantity: 5 units at 100.00 make 500.00, while 10 units at 90.00
    // make 900.00.
    robot.Type("txtItem(0)", "S001");
    auto& g = Detail(win);
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "5"));
    EXPECT_EQ(g.Value(6, 1), "100.00");
    EXPECT_EQ(g.Value(12, 1), "500.00");
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "10"));
    EXPECT_EQ(g.Value(6, 1), "90.00");
    EXPECT_EQ(g.Value(7, 1), "76.92") << "90 / 1.17";
    EXPECT_EQ(g.Value(12, 1), "900.00");
  });
  w.ShowNew("Invoice", false);
}

}  // namespace
}  // namespace pelmora::bills
