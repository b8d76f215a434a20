// ARPBill: the commands behind the toolbar — new bill and copy, stepping through the calling
// list's bills, the step tools, the tool states and control locks, check and voucher.
//
// Tool states follow the bill's state through one table (kToolStates below): a column per
// state (new, stored and locked, made elsewhere, stored), a row per tool, and the controls'
// lock beside it. A locked bill is checked or otherwise finished (FStatus > 0 or a
// checker); "from elsewhere" is a bill made outside this window (FSource 4).
#include "bills/other/arp_bill.h"

#include <string>
#include <utility>

#include "platform/text.h"
#include "print/other_bill_print.h"
#include "services/ledger_options.h"
#include "services/lgsar_bill.h"
#include "services/voucher.h"
#include "session/network_task.h"
#include "session/rights.h"
#include "session/session_context.h"
#include "support/audit.h"
#include "support/numbering.h"
#include "windows/tool_rule.h"

namespace pelmora::bills {

namespace {

using platform::Variant;
namespace tool = windows::tool;

constexpr char kCheckSavePrompt[] = "数据已经更改,审核之前必须保存,保存否? 选择否将不审核!";
constexpr char kNotesTransferText[] =
    "该应收单由应收票据转出生成,请在凭证处理-应收票据转出生成凭证!";
constexpr int16_t kOtherBillVoucherSource = 4;

// The states UpdateMenu tells apart, one column of the tables below each.
enum class BillState { kNew, kLocked, kFromElsewhere, kStored };

// ledger: on in the receivable or payable ledger; ledger unless checking: and off while
// vouchers are made only of checked bills; keep: left as it is ("Code" follows the focus,
// the step tools the position in the list).
struct ToolStateRow {
  const char* key;
  windows::ToolRule new_bill;
  windows::ToolRule locked;          // stored, checked or otherwise finished
  windows::ToolRule from_elsewhere;  // stored, not locked, made outside this window
  windows::ToolRule stored;          // stored, not locked
};

using R = windows::ToolRule;
constexpr ToolStateRow kToolStates[] = {
    {.key = tool::kSave,
     .new_bill = R::kOn,
     .locked = R::kOff,
     .from_elsewhere = R::kOff,
     .stored = R::kOn},
    {.key = tool::kCheck,
     .new_bill = R::kOff,
     .locked = R::kOff,
     .from_elsewhere = R::kOn,
     .stored = R::kOn},
    {.key = tool::kNew,
     .new_bill = R::kOff,
     .locked = R::kLedger,
     .from_elsewhere = R::kLedger,
     .stored = R::kLedger},
    {.key = tool::kCopy,
     .new_bill = R::kOff,
     .locked = R::kLedger,
     .from_elsewhere = R::kLedger,
     .stored = R::kLedger},
    {.key = tool::kNext,
     .new_bill = R::kOff,
     .locked = R::kKeep,
     .from_elsewhere = R::kKeep,
     .stored = R::kKeep},
    {.key = tool::kLast,
     .new_bill = R::kOff,
     .locked = R::kKeep,
     .from_elsewhere = R::kKeep,
     .stored = R::kKeep},
    {.key = tool::kPrint,
     .new_bill = R::kOff,
     .locked = R::kOn,
     .from_elsewhere = R::kOn,
     .stored = R::kOn},
    {.key = tool::kPrintPreview,
     .new_bill = R::kOff,
     .locked = R::kOn,
     .from_elsewhere = R::kOn,
     .stored = R::kOn},
    {.key = tool::kRefresh,
     .new_bill = R::kOff,
     .locked = R::kOn,
     .from_elsewhere = R::kOn,
     .stored = R::kOn},
    {.key = tool::kVoucher,
     .new_bill = R::kOff,
     .locked = R::kLedger,
     .from_elsewhere = R::kLedgerUnlessChecking,
     .stored = R::kLedgerUnlessChecking},
    {.key = tool::kCode,
     .new_bill = R::kOff,
     .locked = R::kOff,
     .from_elsewhere = R::kKeep,
     .stored = R::kKeep},
};

// Whether the controls are locked (LockFields), by state.
struct FieldLockRow {
  bool new_bill;
  bool locked;
  bool from_elsewhere;
  bool stored;
};
constexpr FieldLockRow kFieldsLocked = {
    .new_bill = false, .locked = true, .from_elsewhere = true, .stored = false};

// The cell of `row` in the column of `state`.
template <class Row>
constexpr auto InState(const Row& row, BillState state) {
  switch (state) {
    case BillState::kNew:
      return row.new_bill;
    case BillState::kLocked:
      return row.locked;
    case BillState::kFromElsewhere:
      return row.from_elsewhere;
    case BillState::kStored:
      return row.stored;
  }
  return row.stored;
}

}  // namespace

void ARPBill::TakeEditTask() { edit_lock().Take(arp, session::TaskOp::kEditOtherBill, BillID); }

// The task first, then the bill read under it: nobody changes it between the two.
void ARPBill::ReopenBill() {
  TakeEditTask();
  RereadShownBill();
  LoadBill(false);
  SetChanged(false);
}

// ---- new bill and copy ----

bool ARPBill::StartNewBill(bool copy) {
  if (!session::CheckRight(services_, session::RightsSystemId(arp),
                           session::rights::kObjectOtherBill, session::rights::kAccessAdd,
                           session::rights::kFunctionNewOtherBill)) {
    return false;
  }
  try {
    edit_lock().Release();
    SetNewBill(true);
    UpdateMenu(true, false, false);
    SetChanged(false);
    UpdateNavTools();
    GuardScope clearing(*this, Guard::kClearing);
    if (copy) {
      const platform::Date period_start = support::CurrentPeriodStart(services_, arp);
      if (!fin_date_->value() || period_start > *fin_date_->value()) {
        fin_date_->SetValue(period_start);
      }
    } else {
      ClearPlanGrid();
      SetReferenceItem(*customer_, 0, "", "");
      number_->SetText("");
      contract_->SetText("");
      contract_->SetTag("");
      SetReferenceItem(*account_, 0, "", "");
      SetReferenceItem(*department_, 0, "", "");
      SetReferenceItem(*employee_, 0, "", "");
      explanation_->SetText("");
      const platform::Date today = services_.env().clock.Today();
      date_->SetValue(today);
      fin_date_->SetValue(today);
      rate_->SetValue(0);
      amount_->SetValue(0);
      preparer_->SetText(services_.Public().CurrentUserName());
    }
    checker_->SetText("");
    amount_label_->SetCaption("金额:");
    GenerateNumber();
    return true;
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
    edit_lock().Release();
    SetChanged(false);
    Close(controls::UnloadMode::kCode);
    return false;
  }
}

// ---- stepping ----

void ARPBill::StepTo(std::string_view key) {
  if (!bill_rows_ || bill_rows_->RecordCount() == 0) return;
  try {
    platform::Recordset& rows = *bill_rows_;
    if (is_new_bill()) {
      if (key == tool::kPrevious) {
        rows.MoveLast();
      } else {
        rows.MoveFirst();
      }
    } else if (key == tool::kFirst) {
      rows.MoveFirst();
    } else if (key == tool::kPrevious) {
      if (!rows.Bof()) rows.MovePrevious();
    } else if (key == tool::kNext) {
      if (!rows.Eof()) rows.MoveNext();
    } else if (key == tool::kLast) {
      rows.MoveLast();
    }
    if (rows.Bof() || rows.Eof()) return;
    edit_lock().Release();
    BillID = rows.Field("FBillID").ToInt32();
    TakeEditTask();
    SetNewBill(false);
    UpdateNavTools();
    FillFromRow(rows);
    SetChanged(false);
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
    edit_lock().Release();
    Close(controls::UnloadMode::kCode);
  }
}

void ARPBill::UpdateNavTools() {
  for (const char* key : {tool::kFirst, tool::kPrevious, tool::kNext, tool::kLast}) {
    SetToolEnabled(key, false);
  }
  if (!bill_rows_) return;
  const long count = bill_rows_->RecordCount();
  if (count <= 0) return;
  const long position = bill_rows_->AbsolutePosition();
  auto enable = [this](std::initializer_list<const char*> keys) {
    for (const char* key : keys) SetToolEnabled(key, true);
  };
  if (is_new_bill()) {
    if (position >= 2) enable({tool::kFirst, tool::kPrevious});
  } else if (position == 1) {
    if (count >= 2) enable({tool::kNext, tool::kLast});
  } else if (position == count) {
    if (count >= 2) enable({tool::kFirst, tool::kPrevious});
  } else if (position >= 0) {
    enable({tool::kFirst, tool::kPrevious, tool::kNext, tool::kLast});
  } else {
    enable({tool::kFirst, tool::kPrevious});
  }
}

// ---- tools and locks ----

void ARPBill::UpdateMenu(bool new_bill, bool locked, bool from_elsewhere) {
  // Each step on its own: one that fails is passed over and the next runs.
  auto step = [](auto&& fn) {
    try {
      fn();
    } catch (const platform::ComError&) {
    }
  };
  windows::ToolRuleFacts facts;
  step([&] { facts.ledger = session::IsLedgerSubsystem(services_); });
  step([&] {
    facts.vouchers_need_check =
        services_.LedgerOptions()
            .GetItem(arp ? "FARVoucherNeedAudit" : "FAPVoucherNeedAudit", "1")
            .ToBool();
  });
  // A locked bill made elsewhere is locked first of all.
  const BillState state = new_bill         ? BillState::kNew
                          : locked         ? BillState::kLocked
                          : from_elsewhere ? BillState::kFromElsewhere
                                           : BillState::kStored;
  for (const ToolStateRow& row : kToolStates) {
    const std::optional<bool> enabled = windows::ToolEnabledBy(InState(row, state), facts);
    if (enabled) step([&] { SetToolEnabled(row.key, *enabled); });
  }
  step([&] { LockFields(InState(kFieldsLocked, state)); });
}

void ARPBill::LockFields(bool locked) {
  fields_locked_ = locked;
  for (controls::Control* field :
       {static_cast<controls::Control*>(customer_->field),
        static_cast<controls::Control*>(contract_),
        static_cast<controls::Control*>(account_->field),
        static_cast<controls::Control*>(department_->field),
        static_cast<controls::Control*>(employee_->field),
        static_cast<controls::Control*>(explanation_), static_cast<controls::Control*>(number_),
        static_cast<controls::Control*>(rate_), static_cast<controls::Control*>(exchange_rate_),
        static_cast<controls::Control*>(amount_), static_cast<controls::Control*>(currency_),
        static_cast<controls::Control*>(bill_type_),
        static_cast<controls::Control*>(item_class_)}) {
    field->SetLocked(locked);
  }
  date_->SetEnabled(!locked);
  fin_date_->SetEnabled(!locked);
  // The whole plan, rows added later included.
  grid_->SetCellLocked(controls::Grid::kAll, controls::Grid::kAll, locked);
}

// ---- check ----

void ARPBill::DoCheck() {
  try {
    if (bill_rows_) {
      if (bill_rows_->Bof() || bill_rows_->Eof()) return;
    } else if (BillID == 0) {
      return;
    }
    if (changed()) {
      const platform::MsgAnswer answer =
          services_.ui().MessageBox(kCheckSavePrompt, windows::kPromptTitle,
                                    platform::MsgIcon::kInformation, platform::MsgButtons::kYesNo);
      if (answer != platform::MsgAnswer::kYes) return;
      if (!SaveBill(false)) return;
    }
    edit_lock().Release();
    if (support::AuditBill(services_, arp, "ARPBill", BillID, false)) {
      UpdateMenu(false, true, false);
      checker_->SetText(services_.Public().CurrentUserName());
      LoadBill(true);
    } else {
      // The bill stays editable, under its edit task again.
      TakeEditTask();
    }
  } catch (const platform::ComError& error) {
    ShowCommandError(error, "DoCheck");
    // A refused task leaves the bill without its edit task: the window closes rather than
    // let it be edited unguarded.
    if (error.number() == platform::err::kTaskRefused) {
      edit_lock().Release();
      Close(controls::UnloadMode::kCode);
    }
  }
}

// ---- voucher ----

print::PrintDocument ARPBill::PrintedBill() {
  return print::OtherBillPrintDocument(services_, Props(), arp, BillID);
}

void ARPBill::ViewVoucher() {
  try {
    if (!bill_rows_ || bill_rows_->Bof() || bill_rows_->Eof()) return;
    const platform::Recordset& row = *bill_rows_;
    const int32_t voucher = platform::NullTo(row.Field("FVoucherID"), 0).ToInt32();
    const int32_t source = platform::NullTo(row.Field("FSource"), 0).ToInt32();
    if (voucher > 0) {
      auto viewer = services_.Create<services::VoucherViewer>(services::kVoucherViewerClass);
      viewer->set_arp(arp);
      viewer->showvoucher(2, 0, "ARPBill", voucher, true);
    } else if (source == 1) {
      services_.Public().ShowMessage(kNotesTransferText);
    } else if (source == 2) {
      services_.Public().ShowMessage(ARPBillTextsFor(arp).transfer_source);
    } else {
      auto maker = services_.Create<services::VoucherDeal>(services::kVoucherDealClass);
      maker->Show(arp, kOtherBillVoucherSource, row.Field("FBillID").ToInt32());
      // The maker marked the bill: the window shows that (and the next 凭证 shows the
      // voucher).
      if (RereadShownBill()) FillFromRow(*bill_rows_);
    }
  } catch (const platform::ComError& error) {
    if (error.number() != platform::err::kIgnoredByVoucher) ShowCommandError(error);
  }
}

bool ARPBill::RereadShownBill() {
  if (is_new_bill() || BillID <= 0 || !bill_rows_ || bill_rows_->Bof() || bill_rows_->Eof()) {
    return false;
  }
  platform::Recordset& shown = *bill_rows_;
  if (platform::NullTo(shown.Field("FBillID"), 0).ToInt32() != BillID) return false;
  auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  platform::RecordsetPtr stored =
      info->GetRPBill(Props(), arp, " r.FBillID=" + std::to_string(BillID));
  if (!stored || stored->RecordCount() == 0) return false;
  stored->MoveFirst();
  const auto state = [](const platform::Recordset& row) {
    const auto number = [&row](std::string_view field) {
      return row.HasField(field) ? platform::NullTo(row.Field(field), 0).ToInt32() : 0;
    };
    return std::pair(number("FStatus"), number("FVoucherID"));
  };
  const bool changed = state(shown) != state(*stored);
  for (const std::string& column : stored->Columns()) {
    if (shown.HasField(column)) shown.SetField(column, stored->Field(column));
  }
  return changed;
}

}  // namespace pelmora::bills
