// NewReceiveBill: starting a new bill (blank or as a copy) with its generated number,
// fetching a stored bill and putting it into the controls and the model, and stepping
// through the calling list's rows (see new_receive_bill.h).
//
// The bill shown is the current row of `rs`: the calling list's result set, or the one
// bill read again through GetReceiveBill. A list whose rows do not carry the bill's header
// (no FPre column: the desktop's list shows a few columns only) is still stepped through;
// the header of the row's bill is then read from the ledger for showing it.
#include <cctype>

#include "bills/receipt/new_receive_bill.h"
#include "bills/receipt/receive_record.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "services/ledger_options.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "session/rights.h"
#include "session/session_context.h"
#include "support/audit.h"
#include "support/busy.h"
#include "support/lookups.h"
#include "support/numbering.h"

namespace pelmora::bills {

namespace {

namespace tool = windows::tool;
using platform::Variant;

constexpr char kAmountCaption[] = "金额：";
constexpr char kAdjustmentCaption[] = "调汇金额：";

template <class Fn>
void Step(Fn&& fn) {
  try {
    fn();
  } catch (const platform::ComError&) {
  }
}

// The sequence part of a generated number, given back when a new bill is abandoned: the
// digits that end it ("SK000012" and "SKD000012" both give "000012"); "" when it ends in
// none. At most nine digits.
std::string SequenceText(const std::string& number) {
  // Walks back from the end over digits; "SK" alone gives "".
  size_t start = number.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(number[start - 1]))) --start;
  std::string digits = number.substr(start);
  // Keeping nine digits lets the text fit the int32 read in OnWindowClosed: "SK0123456789" gives
  // "123456789".
  if (digits.size() > 9) digits = digits.substr(digits.size() - 9);
  return digits;
}

}  // namespace

// ---- new bill ----

bool NewReceiveBill::StartNewBill(bool copy) {
  // The right checked is for receipts when BillType is not negative and for refunds otherwise.
  // Without it the window is left untouched.
  if (!session::CheckRight(
          services_, session::RightsSystemId(arp),
          BillType >= 0 ? session::rights::kObjectReceipt : session::rights::kObjectRefund,
          session::rights::kAccessAdd, session::rights::kFunctionNew)) {
    return false;
  }
  try {
    // The new bill's task first; the task held so far goes only once it is granted.
    edit_lock().Exchange(arp, RowOf(kind()).new_task);
    SetNewBill(true);
    UpdateReceiveTools(ReceiveState::kNew);
    UpdateNavTools();
    // The by-goods and changed flags are reset both in the model and in the grid's hidden columns,
    // so the two agree.
    for (SettlementLine& line : lines_) {
      line.by_goods = false;
      line.changed = false;
    }
    for (int32_t row = 1; row <= ldg_->max_rows(); ++row) {
      ldg_->SetText(ldg::kByGoods, row, "0");
      ldg_->SetText(ldg::kChanged, row, "0");
    }
    ClearItemChecks();
    SetChanged(false);
    ClearReceiveBill(copy);
    return true;
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
    edit_lock().Release();
    SetChanged(false);
    Close(controls::UnloadMode::kCode);
    return false;
  }
}

void NewReceiveBill::ClearReceiveBill(bool copy) {
  // The clearing guard stops the refunded-bills change handler from marking the emptied text as
  // typed.
  GuardScope clearing(*this, Guard::kClearing);
  // Each grid keeps its first row.
  if (exchange_.size() > 1) exchange_.resize(1);
  if (lines_.size() > 1) lines_.resize(1);
  if (grid_->max_rows() > 1) grid_->SetMaxRows(1);
  if (ldg_->max_rows() > 1) ldg_->SetMaxRows(1);
  // A copy keeps every field and only moves the financial date forward: an empty date, or one
  // before the current period's start, becomes that start.
  if (copy) {
    const platform::Date period_start = support::CurrentPeriodStart(services_, arp);
    if (!fin_date_->value() || period_start > *fin_date_->value()) {
      fin_date_->SetValue(period_start);
    }
  } else {
    // A blank bill empties both models before redrawing the grids.
    exchange_.clear();
    lines_.clear();
    ShowExchangeRows(
        *grid_, exchange_, currencies_.rows(), [](int32_t) { return -1; }, grid_->max_rows());
    ShowSettlementLines(*ldg_, *total_, lines_, arp, ldg_->max_rows());
    SetReferenceItem(*customer_, 0, "", "");
    SetReferenceItem(*department_, 0, "", "");
    SetReferenceItem(*employee_, 0, "", "");
    for (controls::TextBox* box :
         {refunded_, explanation_, number_, contract_, settle_no_, bank_, bank_acct_}) {
      box->SetText("");
    }
    contract_->SetTag("");
    const platform::Date today = services_.env().clock.Today();
    date_->SetValue(today);
    fin_date_->SetValue(today);
    amount_->SetValue(0);
    discount_->SetValue(0);
    auto& options = services_.LedgerOptions();
    // Bank defaults come from the ledger options; the " " default trims to "".
    bank_->SetText(platform::Trim(options.GetItem("FBank", " ").ToString()));
    bank_acct_->SetText(platform::Trim(options.GetItem("FAccount", " ").ToString()));
  }
  amount_label_->SetCaption(kAmountCaption);
  checker_->SetText("");
  preparer_->SetText(services_.Public().CurrentUserName());
  // A copy also gets a fresh number, never the copied bill's.
  AssignBillNumber();
}

void NewReceiveBill::AssignBillNumber() {
  const std::string& number = generated_.Generate(services_, ReceiveNumberingRule(kind(), arp));
  number_->SetText(number);
  // The tag keeps only the sequence digits, which OnWindowClosed gives back.
  number_->SetTag(SequenceText(number));
}

void NewReceiveBill::OnWindowClosed() {
  ClearItemChecks();
  // Only a window still showing a new bill gives its number back, and only when the tag holds a
  // positive sequence, for example "000012" read as 12.
  if (!is_new_bill()) return;
  const std::string kept = number_->tag();
  if (kept.empty()) return;
  const int32_t sequence = Variant(kept).ToInt32();
  if (sequence <= 0) return;
  try {
    auto profile = services_.Create<services::SystemProfile>(services::kSystemProfileClass);
    profile->RedrawNumber(Props(), sequence, GiveBackKind(kind(), arp));
  } catch (const platform::ComError&) {
    // A number that cannot be given back is only a gap in the numbering.
  }
  // generated_ is cleared only after an attempt to give the number back; the early returns keep
  // it.
  generated_.Clear();
}

// ---- loading ----

void NewReceiveBill::RefreshReceiveBill(bool force) {
  try {
    // The bill is read again only when forced or when no result set exists; otherwise the calling
    // list's rows are searched.
    if (BillID > 0 && (force || !rs)) {
      support::WaitCursor wait(services_);
      auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
      rs = info->GetReceiveBill(Props(), arp, " r.FBillID=" + std::to_string(BillID), BillType);
    }
    if (BillID > 0 && rs && rs->RecordCount() > 0) {
      const std::string criteria = " FBillID = " + std::to_string(BillID);
      // The search starts at the current row, which must not be before the first.
      if (rs->Bof()) rs->MoveFirst();
      // Forward from the current row; a bill that lies before it is still found from the
      // first row, so a list positioned past the bill does not open an empty window.
      if (!rs->Find(criteria, 0, true)) {
        rs->MoveFirst();
        rs->Find(criteria, 0, true);
      }
      ShowReceiveBill();
    }
    // The stepping tools are updated even when no bill was found.
    UpdateNavTools();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void NewReceiveBill::ShowReceiveBill() {
  // Without a current row nothing is shown and the controls keep their values.
  if (!rs || rs->RecordCount() == 0 || rs->Bof() || rs->Eof()) return;
  // The loading guard keeps OnBillTypeClick and the refunded-bills change handler from reacting to
  // the values written below.
  GuardScope loading(*this, Guard::kLoading);
  platform::RecordsetPtr record = rs;
  Step([&] {
    if (rs->HasField("FPre")) return;
    auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
    platform::RecordsetPtr one = info->GetReceiveBill(
        Props(), arp, " r.FBillID=" + std::to_string(record::Int(*rs, "FBillID")), BillType);
    if (one->RecordCount() > 0) {
      one->MoveFirst();
      // Only the row shown is replaced; rs stays on the list so stepping goes on from there.
      record = one;
    }
  });
  const platform::Recordset& row = *record;
  Step([&] {
    // An FPre that ReceiveKindOf does not know leaves BillType and the layout as they were, but
    // the window caption is still copied from the title.
    if (const std::optional<ReceiveKind> k = ReceiveKindOf(record::Int(row, "FPre"))) {
      BillType = FPreOf(*k);
      title_->SetCaption(TitleText());
      ApplyReceiveLayout(record::Int(row, "FMulCy") != 0);
    }
    SetCaption(title_->caption());
  });
  Step([&] { mul_cy_->SetValue(record::Int(row, "FMulCy") != 0 ? 1 : 0); });
  Step([&] {
    const int32_t stored = record::Int(row, "FItemClassID");
    // A null item class is shown as class 1.
    const int32_t item_class = row.Field("FItemClassID").IsNull() ? 1 : stored;
    services_.Ui().SelectByItemData(*item_class_, item_class);
    ApplyItemClass(item_class, &row);
  });
  Step([&] {
    services_.Ui().SelectByItemData(*currency_, record::Int(row, "FCurrencyID"));
    // ApplyCurrency sets the list's rate first, so the stored rate written next is the one that
    // stays.
    if (currency_->list_index() >= 0) ApplyCurrency();
    exchange_rate_->SetValue(record::Number(row, "FExchangeRate"));
  });
  Step([&] {
    SetReferenceItem(*customer_, record::Int(row, "FCustomer"),
                     record::Text(row, "FCustomerNumber"), record::Name(row, "FCustomerName"));
  });
  Step([&] {
    number_->SetText(record::Text(row, "FNumber"));
    services_.Ui().SelectByItemData(*settle_, record::Int(row, "FSettle"));
    explanation_->SetText(record::Text(row, "FExplanation"));
  });
  Step([&] {
    checker_->SetText(support::ShownCheckerName(record::Text(row, "FCheckerName")));
    preparer_->SetText(record::Text(row, "FPreparerName"));
  });
  Step([&] {
    const platform::Date day = row.Field("FDate").ToDate();
    date_->SetValue(day);
    const Variant fin = row.Field("FFincdate");
    // A bill without a financial date shows its bill date there.
    fin_date_->SetValue(fin.IsNull() || fin.IsEmpty() ? day : fin.ToDate());
  });
  Step([&] {
    settle_no_->SetText(record::Text(row, "FSettleNo"));
    bank_->SetText(record::Text(row, "FRPBank"));
    bank_acct_->SetText(record::Text(row, "FBankAcct"));
  });
  Step([&] {
    const platform::Currency settled =
        platform::NullTo(row.Field("FSettleAmountFor"), 0).ToCurrency();
    amount_->SetValue(settled.ToDouble());
    // The tag keeps the exact currency text of the settled amount beside the double shown.
    amount_->SetTag(settled.ToString());
    discount_->SetValue(record::Number(row, "FSettleDiscountFor"));
    // An exchange adjustment carries its local amount only.
    if (amount_->value() == 0) amount_->SetValue(record::Number(row, "FAmount"));
  });
  Step([&] {
    std::string contract = record::Text(row, "FContractNo");
    // FContractNo1 is used only when FContractNo is blank and the row has that column.
    if (platform::Trim(contract).empty() && row.HasField("FContractNo1")) {
      contract = record::Text(row, "FContractNo1");
    }
    contract_->SetText(contract);
  });
  Step([&] {
    refunded_->SetText(record::Text(row, "FARNumber"));
    refunded_->SetTag(platform::NullTo(row.Field("FAmountFor"), 0).ToCurrency().ToString());
  });
  Step([&] {
    // The bill type list is set only for receipts; a stored type of 0 selects its first entry.
    if (kind() != ReceiveKind::kReceipt) return;
    const int32_t type = record::Int(row, "FBillType");
    if (type == 0) {
      if (bill_type_->ListCount() > 0) bill_type_->SetListIndex(0);
    } else {
      services_.Ui().SelectByItemData(*bill_type_, type);
    }
  });
  Step([&] { LoadExchangeRows(); });
  Step([&] { LoadSettlementLines(); });
  Step([&] {
    // A bill counts as checked when it has a checker id or a positive status.
    const bool checked = record::Int(row, "FChecker") > 0 || record::Int(row, "FStatus") > 0;
    UpdateReceiveTools(checked ? ReceiveState::kChecked : ReceiveState::kUnchecked);
  });
  Step([&] {
    // Evaluated after the multi-currency box was set above, so an adjustment bill always ends with
    // the box cleared and disabled.
    adjustment_ = IsAdjustmentType(record::Int(row, "FBillType"));
    amount_label_->SetCaption(adjustment_ ? kAdjustmentCaption : kAmountCaption);
    if (adjustment_) {
      mul_cy_->SetValue(0);
      mul_cy_->SetEnabled(false);
    }
  });
  // As in StartNewBill, the flags are reset in the model and in the grid so a shown bill starts
  // unedited.
  Step([&] {
    for (SettlementLine& line : lines_) {
      line.by_goods = false;
      line.changed = false;
    }
    for (int32_t r = 1; r <= ldg_->max_rows(); ++r) {
      ldg_->SetText(ldg::kByGoods, r, "0");
      ldg_->SetText(ldg::kChanged, r, "0");
    }
    ClearItemChecks();
  });
}

void NewReceiveBill::ApplyCurrencyDecimals(int32_t settle_cy, int32_t exchange_cy) {
  // An unknown currency gives -1, and an id of 0 or below is skipped, so the grid columns keep the
  // decimals they had.
  auto scale = [this](int32_t id) -> int32_t {
    auto currency = currencies_.Get(id);
    return currency ? static_cast<int32_t>(currency->ScaleX) : -1;
  };
  if (settle_cy > 0) {
    const int32_t d = scale(settle_cy);
    if (d >= 0) {
      ldg_->SetFloatDecimals(ldg::kSettleAmountFor, controls::Grid::kAll, d);
      ldg_->SetFloatDecimals(ldg::kDiscountFor, controls::Grid::kAll, d);
    }
  }
  if (exchange_cy > 0) {
    const int32_t d = scale(exchange_cy);
    if (d >= 0) ldg_->SetFloatDecimals(ldg::kReceiveAmountFor, controls::Grid::kAll, d);
  }
}

void NewReceiveBill::LoadExchangeRows() {
  try {
    auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
    platform::RecordsetPtr rows = info->GetExchange(Props(), BillID);
    exchange_ = ReadExchangeRows(*rows);
    // The settled bills are in the chain's first currency, the lines receive its last (a
    // middle row's yen must not strip a dollar line of its cents).
    if (!exchange_.empty()) {
      ApplyCurrencyDecimals(exchange_.front().settle_cy_id, exchange_.back().exchange_cy_id);
    }
    // The grid shows each row's amounts with its own currency's scale, using -1 for an unknown
    // currency as above.
    ShowExchangeRows(
        *grid_, exchange_, currencies_.rows(),
        [this](int32_t id) {
          auto currency = currencies_.Get(id);
          return currency ? static_cast<int32_t>(currency->ScaleX) : -1;
        },
        0);
  } catch (const platform::ComError& error) {
    // The error is shown and the grids keep whatever the model held before.
    ShowCommandError(error);
  }
}

void NewReceiveBill::LoadSettlementLines() {
  try {
    auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
    platform::RecordsetPtr rows = info->GetARBillOfSH(Props(), BillID);
    lines_ = ReadSettlementLines(*rows);
    ShowSettlementLines(*ldg_, *total_, lines_, arp, 0);
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

// ---- stepping ----

void NewReceiveBill::UpdateNavTools() {
  // All four are switched off first; each case below switches on only what applies.
  for (const char* key : {tool::kFirst, tool::kPrevious, tool::kNext, tool::kLast}) {
    SetToolEnabled(key, false);
  }
  if (!rs || rs->RecordCount() == 0) return;
  const long count = rs->RecordCount();
  auto enable = [this](std::initializer_list<const char*> keys) {
    for (const char* key : keys) SetToolEnabled(key, true);
  };
  const long position = rs->AbsolutePosition();
  // For a new bill, only First and Previous are offered, and only when the list has passed its
  // first row.
  if (is_new_bill()) {
    if (position >= 2) enable({tool::kFirst, tool::kPrevious});
    return;
  }
  if (position == 1 && BillID > 0) {
    if (count >= 2) enable({tool::kNext, tool::kLast});
  } else if (position == 1) {
    rs->MoveNext();
    enable({tool::kFirst, tool::kPrevious});
    if (count >= 2) enable({tool::kNext, tool::kLast});
  } else if (position == count) {
    if (count >= 2) enable({tool::kFirst, tool::kPrevious});
  } else if (position > 1) {
    enable({tool::kFirst, tool::kPrevious, tool::kNext, tool::kLast});
  } else if (count > 0) {
    enable({tool::kFirst, tool::kPrevious});
  }
}

void NewReceiveBill::MoveInList(std::string_view key) {
  if (!rs || rs->RecordCount() == 0) return;
  try {
    platform::Recordset& rows = *rs;
    // A new bill has no row of its own in the list: Previous goes to the last row and any other
    // key to the first.
    if (is_new_bill()) {
      if (key == tool::kPrevious) {
        rows.MoveLast();
      } else {
        rows.MoveFirst();
      }
    } else if (key == tool::kFirst) {
      if (!rows.Bof()) rows.MoveFirst();
    } else if (key == tool::kPrevious) {
      if (!rows.Bof()) rows.MovePrevious();
    } else if (key == tool::kNext) {
      if (!rows.Eof()) rows.MoveNext();
    } else if (key == tool::kLast) {
      rows.MoveLast();
    }
    // Stepping off either end changes nothing: the bill, the lock and the controls stay as they
    // were.
    if (rows.Bof() || rows.Eof()) return;
    // The current bill's task is released before the next bill's task is taken.
    edit_lock().Release();
    BillID = record::Int(rows, "FBillID");
    TakeEditTask();
    SetNewBill(false);
    UpdateNavTools();
    ShowReceiveBill();
    // Cleared after showing, so the values just written do not count as edits.
    SetChanged(false);
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
    edit_lock().Release();
    // A failed step releases the lock and closes the window, since it may be left half filled.
    Close(controls::UnloadMode::kCode);
  }
}

}  // namespace pelmora::bills
