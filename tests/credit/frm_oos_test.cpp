// The shortage list dialog: the grid built from the item list, the button sets and their
// answers, the bottom panel and the layout on resize, and the column widths kept in the
// settings store the component was given.
#include "credit/frm_oos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "credit_test_support.h"
#include "platform/settings.h"
#include "testing/robot.h"
#include "testing/scripted_ui.h"

namespace pelmora::credit {
namespace {

using controls::Form;
using controls::Grid;
using platform::Variant;
using test_support::CatchComError;
using test_support::Dict;
using test_support::ProductList;
using test_support::ShortageList;

// Members are built in declaration order: config first, so XDG_CONFIG_HOME already points at the
// test's folder before ui and settings exist. They are destroyed in reverse, so the old value is
// restored only after the dialog's collaborators are gone.
class FrmOOSTest : public ::testing::Test {
 protected:
  // Fills the public fields the dialog reads at Load, so they must be set before Show. The dialog
  // is given the fixture's ui and in-memory settings store.
  std::unique_ptr<FrmOOS> Make(platform::VectorPtr list, int32_t show_type = kShowYesNo) {
    auto dialog = std::make_unique<FrmOOS>(ui, settings);
    dialog->OOSItemVect = std::move(list);
    dialog->CaptionHeader = "当前客户有下列单据超出信用期限：";
    dialog->CaptionFooter1 = "是否继续保存？";
    dialog->ShowType = show_type;
    return dialog;
  }
  // Loads and shows the dialog with `script`; answers its ReturnCode.
  int32_t Show(FrmOOS& dialog, std::function<void(Form&)> script) {
    ui.OnWindow(std::move(script));
    // Load may close the dialog itself, so the modal loop runs only when it is still open. For
    // malformed lists Load raises instead, and Show is not used.
    dialog.Load();
    if (dialog.IsOpen()) ui.RunModal(dialog);
    return dialog.ReturnCode;
  }
  static Grid& GridOf(Form& f) { return f.Get<Grid>("spList"); }

  // Width of column `col` as the settings keep it, "?" when absent.
  std::string SavedWidth(int32_t col) {
    // "?" stands apart from any width the dialog could save, so an absent key cannot pass for a
    // stored value.
    return settings.GetSetting("RIRSystem", "frmOOS", std::to_string(col) + "col", "?");
  }

  test_support::TempConfigFolder config;
  testing::ScriptedUi ui;
  platform::MemorySettingsStore settings;
};

// The column map puts FNumber, FName and FAmount in columns 1, 2 and 3. The settings give FAmount
// "R" and FNumber "L", and "DataFAmount" marks FAmount as an amount column.
TEST_F(FrmOOSTest, GridShowsTitlesAnEmptyRowAndOneRowPerItemInColumnOrder) {
  // Fields listed out of column order: each lands in the column it maps to.
  auto list = ShortageList(Dict({{"FAmount", 3}, {"FNumber", 1}, {"FName", 2}}),
                           Dict({{"FName", "名称"}, {"FAmount", "超出金额"}, {"FNumber", "代码"}}),
                           Dict({{"FAmount", "R"}, {"DataFAmount", 1}, {"FNumber", "L"}}),
                           {Dict({{"FNumber", "P-01"}, {"FName", "螺丝"}, {"FAmount", 1234.5}}),
                            Dict({{"FNumber", "P-02"}, {"FName", platform::kNull}, {"FAmount", 0}}),
                            Dict({{"FNumber", 7}, {"FAmount", -5}})});
  auto dialog = Make(list);
  Show(*dialog, [&](Form& f) {
    Grid& grid = GridOf(f);
    EXPECT_EQ(grid.max_cols(), 3);
    // The list holds 3 header items and 3 rows, 6 items in all, hence 5 grid rows.
    EXPECT_EQ(grid.max_rows(), 5);  // items - 1
    // Row 1 holds the titles, row 2 stays empty, and data follows. In the amount column 1234.5
    // shows as "1,234.50", 0 as a single space and -5 as "-5.00". A null or missing field shows as
    // "", and the number 7 as "7".
    const std::vector<std::vector<std::string>> expected = {{"代码", "名称", "超出金额"},
                                                            {"", "", ""},
                                                            {"P-01", "螺丝", "1,234.50"},
                                                            {"P-02", "", " "},
                                                            {"7", "", "-5.00"}};
    for (int32_t row = 1; row <= 5; ++row) {
      for (int32_t col = 1; col <= 3; ++col) {
        EXPECT_EQ(grid.Text(col, row), expected[row - 1][col - 1]) << col << "," << row;
      }
    }
    // With nothing saved in the store, every column starts at 1000.
    for (int32_t col = 1; col <= 3; ++col) EXPECT_EQ(grid.ColWidth(col), 1000);
    EXPECT_FALSE(grid.IsCellEditable(1, 3));
    EXPECT_EQ(f.Get("lblHeader").caption(), "当前客户有下列单据超出信用期限：");
    EXPECT_EQ(f.Get("lblFooter1").caption(), "是否继续保存？");
  });
  // Queried after closing: each field's setting is found through its column number, and column 2
  // (FName) has none.
  EXPECT_EQ(dialog->ColumnSetting(1), Variant("L"));
  EXPECT_EQ(dialog->ColumnSetting(3), Variant("R"));
  EXPECT_TRUE(dialog->ColumnSetting(2).IsEmpty());
  EXPECT_TRUE(dialog->IsAmountColumn(3));
  EXPECT_FALSE(dialog->IsAmountColumn(1));
}

// ProductList({}) has only the three header items, so the grid keeps its title row and the empty
// row and nothing else.
TEST_F(FrmOOSTest, ListWithoutDataRowsShowsTheTitleAndEmptyRowsOnly) {
  auto dialog = Make(ProductList({}));
  Show(*dialog, [](Form& f) {
    EXPECT_EQ(GridOf(f).max_rows(), 2);
    EXPECT_EQ(GridOf(f).Text(1, 1), "物料代码");
    EXPECT_EQ(GridOf(f).Text(2, 2), "");
  });
}

struct ButtonCase {
  std::string name;
  int32_t show_type;
  std::vector<std::string> visible;  // in left-to-right order
  std::string cancel_caption;
  friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

// Reuses FrmOOSTest's fixture, so each parameter gets its own config folder, ui and store.
class FrmOOSButtonTest : public FrmOOSTest, public ::testing::WithParamInterface<ButtonCase> {};

// Each click closes the dialog, so a fresh one is made for every button the case shows. Buttons
// not shown are skipped, and the codes run cmdYes 0, cmdAll 1, cmdNo 2, cmdCancel 3.
TEST_P(FrmOOSButtonTest, ShowTypeChoosesTheButtonsAndEachAnswersItsCode) {
  const ButtonCase& c = GetParam();
  const std::vector<std::pair<std::string, int32_t>> codes = {
      {"cmdYes", 0}, {"cmdAll", 1}, {"cmdNo", 2}, {"cmdCancel", 3}};
  for (const auto& [button, code] : codes) {
    const bool shown = std::find(c.visible.begin(), c.visible.end(), button) != c.visible.end();
    if (!shown) continue;
    auto dialog = Make(ProductList({"P"}), c.show_type);
    std::vector<std::string> seen;
    const int32_t answer = Show(*dialog, [&](Form& f) {
      std::vector<std::pair<int32_t, std::string>> placed;
      for (const auto& entry : codes) {
        if (f.Get(entry.first).IsShown())
          placed.emplace_back(f.Get(entry.first).left(), entry.first);
      }
      // Sorting on the left edge turns the shown buttons into their on-screen left-to-right order
      // for comparison with c.visible.
      std::sort(placed.begin(), placed.end());
      for (const auto& p : placed) seen.push_back(p.second);
      EXPECT_EQ(f.Get("cmdCancel").caption(), c.cancel_caption);
      testing::Robot(f).Click(button);
      EXPECT_FALSE(f.IsOpen());
    });
    EXPECT_EQ(seen, c.visible);
    EXPECT_EQ(answer, code) << button;
  }
}

// In every instantiated show type, closing through the frame must be accepted (Close returns true)
// and answer kAnswerNo.
TEST_P(FrmOOSButtonTest, ClosingFromTheFrameAnswersNo) {
  auto dialog = Make(ProductList({"P"}), GetParam().show_type);
  EXPECT_EQ(Show(*dialog, [](Form& f) { EXPECT_TRUE(testing::Robot(f).Close()); }), kAnswerNo);
}

INSTANTIATE_TEST_SUITE_P(
    ShowTypes, FrmOOSButtonTest,
    ::testing::Values(
        ButtonCase{"AskingShowsYesAndNo", 0, {"cmdYes", "cmdNo"}, "取消"},
        ButtonCase{"ForbiddingShowsOnlyOk", 2, {"cmdCancel"}, "确定"},
        ButtonCase{"OtherTypesShowAllFour", 1, {"cmdYes", "cmdAll", "cmdNo", "cmdCancel"}, "取消"}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

// At 9000 wide, cmdCancel ends 135 from the right edge and each button ends 105 before the next
// one starts. The grid has equal margins on both sides, ends 120 above picBottom, and picBottom
// reaches the bottom at 7000.
TEST_F(FrmOOSTest, ButtonsAreRightAlignedAndTheGridFollowsTheWindow) {
  auto dialog = Make(ProductList({"P"}), 1);
  Show(*dialog, [](Form& f) {
    f.Move(0, 0, 9000, 7000);
    const std::vector<std::string> order = {"cmdYes", "cmdAll", "cmdNo", "cmdCancel"};
    EXPECT_EQ(f.Get("cmdCancel").left() + f.Get("cmdCancel").width(), 9000 - 135);
    for (size_t i = 0; i + 1 < order.size(); ++i) {
      const auto& left = f.Get(order[i]);
      EXPECT_EQ(left.left() + left.width() + 105, f.Get(order[i + 1]).left()) << order[i];
    }
    Grid& grid = GridOf(f);
    EXPECT_EQ(grid.left() * 2 + grid.width(), 9000);
    EXPECT_EQ(grid.top() + grid.height() + 120, f.Get("picBottom").top());
    EXPECT_EQ(f.Get("picBottom").top() + f.Get("picBottom").height(), 7000);

    // Below the least size the layout stays as it was.
    const int32_t cancel_left = f.Get("cmdCancel").left();
    const int32_t grid_height = grid.height();
    // At 6000 by 5000 the buttons and the grid's height stay where the 9000 by 7000 layout left
    // them. The grid's width still equals 9000 minus both margins.
    f.Move(0, 0, 6000, 5000);
    EXPECT_EQ(f.Get("cmdCancel").left(), cancel_left);
    EXPECT_EQ(grid.width(), 9000 - 2 * grid.left());
    EXPECT_EQ(grid.height(), grid_height);
  });
}

// With only cmdYes and cmdNo shown, cmdNo takes the rightmost place. At 8000 wide it ends at
// 8000-135 = 7865, and cmdYes ends 105 before cmdNo.
TEST_F(FrmOOSTest, AskingModePutsYesAndNoInTheTwoRightmostPlaces) {
  auto dialog = Make(ProductList({"P"}), kShowYesNo);
  Show(*dialog, [](Form& f) {
    f.Move(0, 0, 8000, 6000);
    EXPECT_EQ(f.Get("cmdNo").left() + f.Get("cmdNo").width(), 8000 - 135);
    EXPECT_EQ(f.Get("cmdYes").left() + f.Get("cmdYes").width() + 105, f.Get("cmdNo").left());
  });
}

struct FooterCase {
  std::string name;
  std::string footer1;
  std::string footer2;
  int32_t panel_shrink;  // label heights given up
  friend void PrintTo(const FooterCase& c, std::ostream* os) { *os << c.name; }
};

class FrmOOSFooterTest : public FrmOOSTest, public ::testing::WithParamInterface<FooterCase> {};

// `full` shows both footers and serves as the reference. For NoFooterGivesTwoLines the panel
// shrinks by 2*255 = 510, the grid grows by 510, and Line1 sits 615-510 = 105 below the panel's
// top.
TEST_P(FrmOOSFooterTest, EmptyFootersGiveTheirRoomToTheGrid) {
  const FooterCase& c = GetParam();
  auto full = Make(ProductList({"P"}));
  full->CaptionFooter2 = "第二行";
  int32_t full_grid = 0;
  int32_t full_panel = 0;
  int32_t full_button_gap = 0;  // from the buttons' top to the window's bottom edge
  Show(*full, [&](Form& f) {
    full_grid = GridOf(f).height();
    full_panel = f.Get("picBottom").height();
    full_button_gap = f.height() - f.Get("cmdYes").top();
  });

  auto dialog = Make(ProductList({"P"}));
  dialog->CaptionFooter1 = c.footer1;
  dialog->CaptionFooter2 = c.footer2;
  Show(*dialog, [&](Form& f) {
    const int32_t shrink = c.panel_shrink * 255;
    EXPECT_EQ(f.Get("picBottom").height(), full_panel - shrink);
    EXPECT_EQ(GridOf(f).height(), full_grid + shrink);
    // The panel keeps to the bottom edge and its lines and buttons move up inside it by
    // what it gave up, so they stay where they were in the window.
    EXPECT_EQ(f.height() - f.Get("cmdYes").top(), full_button_gap);
    // In the reference layout Line1 lies 615 below the top of picBottom.
    EXPECT_EQ(f.Get("Line1").top() - f.Get("picBottom").top(), 615 - shrink);
    const auto& footer2 = f.Get("lblFooter2");
    if (!c.footer2.empty()) {
      EXPECT_TRUE(footer2.IsShown());
      EXPECT_EQ(footer2.caption(), c.footer2);
      EXPECT_LT(footer2.top() + footer2.height(), f.Get("Line1").top());
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Footers, FrmOOSFooterTest,
    ::testing::Values(FooterCase{"BothFootersKeepThePanel", "是否继续保存？", "第二行", 0},
                      FooterCase{"FirstFooterAloneKeepsThePanel", "是否继续保存？", "", 0},
                      FooterCase{"OnlySecondFooterGivesOneLine", "", "第二行", 1},
                      FooterCase{"NoFooterGivesTwoLines", "", "", 2}),
    [](const ::testing::TestParamInfo<FooterCase>& info) { return info.param.name; });

// Column 1 is never touched, yet its default 1000 is saved at close as well. The second dialog
// uses the same store and reads 2500 back for column 2.
TEST_F(FrmOOSTest, ColumnWidthsAreKeptInTheSettingsStoreItWasGiven) {
  auto first = Make(ProductList({"P"}));
  Show(*first, [](Form& f) { GridOf(f).UserSetColWidth(2, 2500); });

  EXPECT_EQ(SavedWidth(1), "1000");
  EXPECT_EQ(SavedWidth(2), "2500");
  // Nothing is written beside the store, in the user's configuration folder.
  EXPECT_FALSE(std::filesystem::exists(config.product_folder()));

  auto second = Make(ProductList({"Q"}));
  Show(*second, [](Form& f) {
    EXPECT_EQ(GridOf(f).ColWidth(1), 1000);
    EXPECT_EQ(GridOf(f).ColWidth(2), 2500);
  });
}

// "abc", "-5", "0" and "1500.5" are each refused and leave column 1 to 4 at 1000. Only "1800" is
// taken, so a width must be a positive whole number.
TEST_F(FrmOOSTest, UnreadableSavedWidthsLeaveTheDefault) {
  const std::vector<std::string> saved = {"abc", "-5", "0", "1500.5", "1800"};
  for (size_t col = 1; col <= saved.size(); ++col) {
    settings.SaveSetting("RIRSystem", "frmOOS", std::to_string(col) + "col", saved[col - 1]);
  }
  auto list =
      ShortageList(Dict({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}}), Dict({}), Dict({}));
  auto dialog = Make(list);
  Show(*dialog, [](Form& f) {
    for (int32_t col = 1; col <= 4; ++col) EXPECT_EQ(GridOf(f).ColWidth(col), 1000) << col;
    EXPECT_EQ(GridOf(f).ColWidth(5), 1800);
  });
}

// A plain file stands where IniSettingsStore expects its folder, so saving the widths at close
// fails. The answer from cmdYes must still come back unchanged.
TEST_F(FrmOOSTest, AFolderThatCannotBeWrittenDoesNotChangeTheAnswer) {
  // The settings' folder is a plain file: the widths cannot be saved.
  std::ofstream(config.product_folder().parent_path() / "blocked") << "x";
  platform::IniSettingsStore blocked(config.product_folder().parent_path() / "blocked");
  FrmOOS dialog(ui, blocked);
  dialog.OOSItemVect = ProductList({"P"});
  EXPECT_EQ(Show(dialog, [](Form& f) { testing::Robot(f).Click("cmdYes"); }), kAnswerYes);
}

// After closing, the dialog leaves exactly one level of busy cursor to its caller, and it drops
// its reference to the item list.
TEST_F(FrmOOSTest, ClosingLeavesTheHourglassForTheCallerAndReleasesTheList) {
  auto dialog = Make(ProductList({"P"}));
  Show(*dialog, [](Form& f) { testing::Robot(f).Click("cmdNo"); });
  EXPECT_TRUE(dialog->busy_cursor_left());
  EXPECT_EQ(ui.busy_depth(), 1);
  EXPECT_EQ(dialog->OOSItemVect, nullptr);
}

// The list is a factory, so each case builds its own vector when the test runs.
struct MalformedCase {
  std::string name;
  std::function<platform::VectorPtr()> list;
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
};

class FrmOOSMalformedTest : public FrmOOSTest,
                            public ::testing::WithParamInterface<MalformedCase> {};

// Load must raise a ComError with a non-zero number and source "frmOOS", and it must do so before
// any window reaches the ui.
TEST_P(FrmOOSMalformedTest, RaisesBeforeAnythingIsShown) {
  auto dialog = Make(GetParam().list());
  const platform::ComError error = CatchComError([&] { dialog->Load(); });
  EXPECT_NE(error.number(), 0);
  EXPECT_EQ(error.source(), "frmOOS");
  EXPECT_TRUE(ui.windows_shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FrmOOSMalformedTest,
    ::testing::Values(
        MalformedCase{"NoList", [] { return platform::VectorPtr(); }},
        MalformedCase{"TwoItems",
                      [] {
                        auto list = platform::Vector::Create();
                        list->Add(Dict({{"A", 1}}));
                        list->Add(Dict({{"A", "a"}}));
                        return list;
                      }},
        MalformedCase{"ColumnOutsideTheMap",
                      [] {
                        return ShortageList(Dict({{"A", 1}, {"B", 3}}), Dict({}), Dict({}));
                      }},
        MalformedCase{"TwoFieldsInOneColumn",
                      [] {
                        return ShortageList(Dict({{"A", 1}, {"B", 1}}), Dict({}), Dict({}));
                      }},
        MalformedCase{"ColumnThatIsNoNumber",
                      [] {
                        return ShortageList(Dict({{"A", "x"}}), Dict({}), Dict({}));
                      }},
        MalformedCase{"RowThatIsNoRecord",
                      [] {
                        auto list = ProductList({});
                        list->Add(Variant("P-01"));
                        return list;
                      }},
        MalformedCase{"RowThatIsNothing",
                      [] {
                        auto list = ProductList({});
                        list->Add(Variant(platform::ObjectPtr()));
                        return list;
                      }}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelmora::credit
