// The voucher form, the viewer, and the maker showing the ledger's proposal for a bill.
#include "suite/voucher_windows.h"

#include "controls/grid_columns.h"
#include "platform/com_error.h"

namespace pelmora::suite {

namespace {

// Formats amounts and builds the read-only voucher form from a VoucherDraft. The viewer reads a
// stored voucher into a draft and shows it. The maker shows the ledger's Propose result and, on
// confirm, calls Make and reports the new number. Both raise ComError under their own class
// identifier when no voucher book was handed in.
constexpr char kViewerSource[] = "QXVchView.Application";
constexpr char kMakerSource[] = "VouchMaker.VoucherDeal";
constexpr int32_t kColExplanation = 1;
constexpr int32_t kColAccountNumber = 2;
constexpr int32_t kColAccountName = 3;
constexpr int32_t kColDebit = 4;
constexpr int32_t kColCredit = 5;

using controls::ControlKind;
using controls::LayoutRow;

constexpr LayoutRow kLayout[] = {
    {.kind = ControlKind::kLabel,
     .name = "lblTitle",
     .caption = "记账凭证",
     .left = 3570,
     .top = 120,
     .width = 1800,
     .height = 375},
    {.kind = ControlKind::kLabel,
     .name = "lblDate",
     .left = 120,
     .top = 600,
     .width = 2700,
     .height = 255},
    {.kind = ControlKind::kLabel,
     .name = "lblPeriod",
     .left = 3000,
     .top = 600,
     .width = 2700,
     .height = 255},
    {.kind = ControlKind::kLabel,
     .name = "lblNumber",
     .left = 6300,
     .top = 600,
     .width = 2400,
     .height = 255},
    {.kind = ControlKind::kGrid,
     .name = "spEntries",
     .left = 120,
     .top = 960,
     .width = 8700,
     .height = 3000,
     .tab_index = 0,
     .max_cols = 5},
    {.kind = ControlKind::kButton,
     .name = "cmdOK",
     .caption = "确定",
     .left = 6360,
     .top = 4140,
     .width = 1095,
     .height = 375,
     .tab_index = 1,
     .visible = false},
    {.kind = ControlKind::kButton,
     .name = "cmdCancel",
     .caption = "取消",
     .left = 7725,
     .top = 4140,
     .width = 1095,
     .height = 375,
     .tab_index = 2},
};

// The entries are shown, never edited. In column order: kColExplanation ... kColCredit.
constexpr controls::GridColumn kEntryColumns[] = {
    {.caption = "摘要", .width = 2200, .type = controls::CellType::kStaticText, .locked = true},
    {.caption = "科目代码", .width = 1100, .type = controls::CellType::kStaticText, .locked = true},
    {.caption = "科目名称", .width = 1700, .type = controls::CellType::kStaticText, .locked = true},
    {.caption = "借方金额", .width = 1500, .type = controls::CellType::kStaticText, .locked = true},
    {.caption = "贷方金额", .width = 1500, .type = controls::CellType::kStaticText, .locked = true},
};

}  // namespace

std::string VoucherAmountText(platform::Currency amount) {
  // A zero amount shows as an empty cell, not "0.00".
  if (amount == platform::Currency()) return "";
  const int64_t raw = amount.Round(2).raw();
  const int64_t abs = raw < 0 ? -raw : raw;
  const int64_t units = abs / platform::Currency::kScale;
  // Rounded to two places first, so the remainder holds only whole cents.
  const int64_t cents = (abs % platform::Currency::kScale) / 100;
  // Thousands grouped, as amounts are shown everywhere in the ledger.
  const std::string digits = std::to_string(units);
  std::string text = raw < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before every digit that has a multiple of three digits after it. With units
    // 1234567 (7 digits), commas go before i = 1 and i = 4, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  text += '.';
  // Cents are padded to two digits, so 5 cents gives ".05".
  if (cents < 10) text += '0';
  return text + std::to_string(cents);
}

VoucherForm::VoucherForm(const VoucherDraft& draft, Purpose purpose)
    : controls::Form(purpose == Purpose::kView ? "frmVoucherView" : "frmVoucherMake") {
  SetCaption(purpose == Purpose::kView ? "查看凭证" : "生成凭证");
  Move(0, 0, 8940, 5000);
  BuildLayout(kLayout);
  Get("lblDate").SetCaption("日期：" + draft.date.ToIso());
  Get("lblPeriod")
      .SetCaption("会计期间：" + std::to_string(draft.year) + "年第" +
                  std::to_string(draft.period) + "期");
  Get("lblNumber")
      .SetCaption(draft.number > 0 ? "凭证号：记-" + std::to_string(draft.number)
                                   : "凭证号：（保存后生成）");
  auto& grid = Get<controls::Grid>("spEntries");
  // The columns and the narrow line numbers fit the grid beside its scroll bar, so no
  // header is cut; an amount column holds "99,999,999.99".
  controls::ApplyGridColumns(grid, kEntryColumns);
  // Narrow line-number column, 300 twips.
  grid.SetColWidth(0, 300);
  const int32_t lines = static_cast<int32_t>(draft.lines.size());
  // One extra row at the end holds the totals.
  grid.SetMaxRows(lines + 1);
  platform::Currency debit;
  platform::Currency credit;
  for (int32_t i = 0; i < lines; ++i) {
    const VoucherLine& line = draft.lines[static_cast<size_t>(i)];
    grid.SetText(kColExplanation, i + 1, line.explanation);
    grid.SetText(kColAccountNumber, i + 1, line.account_number);
    grid.SetText(kColAccountName, i + 1, line.account_name);
    grid.SetText(kColDebit, i + 1, VoucherAmountText(line.debit));
    grid.SetText(kColCredit, i + 1, VoucherAmountText(line.credit));
    debit += line.debit;
    credit += line.credit;
  }
  // The totals row adds up every line's debit and credit, so unequal totals show at a glance.
  grid.SetText(kColExplanation, lines + 1, "合计");
  grid.SetText(kColDebit, lines + 1, VoucherAmountText(debit));
  grid.SetText(kColCredit, lines + 1, VoucherAmountText(credit));

  auto& cancel = Get<controls::Button>("cmdCancel");
  cancel.SetCancel(true);
  cancel.events().click.Connect([this] { Close(controls::UnloadMode::kCode); });
  // The viewer has only a Close button; the maker shows OK as the default button.
  if (purpose == Purpose::kView) {
    cancel.SetCaption("关闭");
  } else {
    auto& ok = Get<controls::Button>("cmdOK");
    ok.SetVisible(true);
    ok.SetDefault(true);
    ok.events().click.Connect([this] { Confirm(); });
  }
}

void VoucherForm::Confirm() {
  // A missing on_confirm closes at once; a callback returning false keeps the form open.
  if (on_confirm && !on_confirm()) return;
  Close(controls::UnloadMode::kCode);
}

void SuiteVoucherViewer::showvoucher(int16_t, int16_t, const std::string&, int32_t VoucherID,
                                     bool) {
  if (!context_->books().vouchers) {
    throw platform::ComError(platform::err::kCannotCreateObject, kViewerSource, "本账套没有凭证簿");
  }
  auto rows = context_->books().vouchers->Read(VoucherID);
  // No rows means there is no such voucher.
  if (rows->RecordCount() == 0) {
    throw platform::ComError(platform::err::kInvalidCall, kViewerSource,
                             "凭证 " + std::to_string(VoucherID) + " 不存在");
  }
  VoucherDraft draft;
  // Date, period and number are the same on every entry row, so they are read once from the first
  // row; the loop then starts from that same row.
  rows->MoveFirst();
  draft.date = rows->Field("FDate").ToDate();
  draft.year = rows->Field("FYear").ToInt32();
  draft.period = rows->Field("FPeriod").ToInt32();
  draft.number = rows->Field("FNumber").ToInt32();
  for (; !rows->Eof(); rows->MoveNext()) {
    draft.lines.push_back(
        {.explanation = rows->Field("FExplanation").ToString(),
         .account_number = platform::NullTo(rows->Field("FAccountNumber"), "").ToString(),
         .account_name = platform::NullTo(rows->Field("FAccountName"), "").ToString(),
         .debit = rows->Field("FDebit").ToCurrency(),
         .credit = rows->Field("FCredit").ToCurrency()});
  }
  // Modal whatever the caller asks: the window has no life after the call.
  VoucherForm form(draft, VoucherForm::Purpose::kView);
  form.Load();
  if (form.IsOpen()) context_->ui().RunModal(form);
  form.Close(controls::UnloadMode::kCode);
}

VoucherDraft SuiteVoucherDeal::Propose(bool arp, int16_t source_kind, int32_t bill_id) {
  if (!context_->books().vouchers) {
    throw platform::ComError(platform::err::kCannotCreateObject, kMakerSource, "本账套没有凭证簿");
  }
  // The ledger's own proposal, so the window shows exactly what confirming stores; its
  // refusals are raised again under the maker's name.
  platform::RecordsetPtr rows;
  try {
    rows = context_->books().vouchers->Propose(arp, source_kind, bill_id);
  } catch (const platform::ComError& error) {
    // The ledger's message is kept, but the error is raised again under the maker's identifier
    // with kInvalidCall.
    throw platform::ComError(platform::err::kInvalidCall, kMakerSource, error.description());
  }
  VoucherDraft draft;
  // No rows gives an empty draft, which the form shows with only a zero totals row.
  if (rows->RecordCount() == 0) return draft;
  rows->MoveFirst();
  draft.date = rows->Field("FDate").ToDate();
  draft.year = rows->Field("FYear").ToInt32();
  draft.period = rows->Field("FPeriod").ToInt32();
  for (; !rows->Eof(); rows->MoveNext()) {
    draft.lines.push_back({.explanation = rows->Field("FExplanation").ToString(),
                           .account_number = rows->Field("FAccountNumber").ToString(),
                           .account_name = rows->Field("FAccountName").ToString(),
                           .debit = rows->Field("FDebit").ToCurrency(),
                           .credit = rows->Field("FCredit").ToCurrency()});
  }
  return draft;
}

void SuiteVoucherDeal::Show(bool arp, int16_t source_kind, int32_t BillID) {
  // Reset, so a cancel or a refused Make leaves the id at 0.
  made_voucher_id_ = 0;
  const VoucherDraft draft = Propose(arp, source_kind, BillID);
  VoucherForm form(draft, VoucherForm::Purpose::kConfirm);
  // Captures by reference the arguments and this, which is valid because the form and its callback
  // do not outlive Show.
  form.on_confirm = [&]() -> bool {
    try {
      made_voucher_id_ = context_->books().vouchers->Make(arp, source_kind, BillID);
    } catch (const platform::ComError& error) {
      // The ledger refused (the bill changed meanwhile, not checked...): the user sees why
      // and may cancel.
      context_->Inform(error.description(), platform::MsgIcon::kExclamation);
      return false;
    }
    // Read back only to show the stored number; if nothing is read, no message appears and the
    // form still closes.
    auto stored = context_->books().vouchers->Read(made_voucher_id_);
    if (stored->RecordCount() > 0) {
      stored->MoveFirst();
      context_->Inform(kVoucherMadeText + stored->Field("FNumber").ToString());
    }
    return true;
  };
  form.Load();
  if (form.IsOpen()) context_->ui().RunModal(form);
  form.Close(controls::UnloadMode::kCode);
}

}  // namespace pelmora::suite
