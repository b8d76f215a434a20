// The credit check: the choice of route, the credit manager's line table, and the dialogue
// with the user on the ledger credit service's findings (warn, password, forbid) through the
// shortage list (frmOOS) and the password prompt (frmPW).
#include "credit/credit_check.h"

#include <string>
#include <utility>
#include <vector>

#include "credit/frm_oos.h"
#include "credit/frm_pw.h"
#include "platform/com_error.h"
#include "platform/variant.h"
#include "platform/vector.h"
#include "services/lgsar_system.h"
#include "session/session_context.h"

namespace pelmora::credit {

namespace {

using platform::ComError;
using platform::Dictionary;
using platform::DictionaryPtr;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::Variant;

// Source name given to every ComError raised in this file.
constexpr char kSource[] = "CheckCredit";
// Appended to texts that end in a Yes/No question; kCannotSave is appended to texts that only
// refuse.
constexpr char kAskContinue[] = "是否继续保存？";
constexpr char kCannotSave[] = "不能保存。";

// kNone means no dialogue at all: every finding is let through.
enum class Mode { kWarn, kPassword, kForbid, kNone };

// Maps the service's CreditCtlType. Any unlisted value gives kNone, and so does the 0 that a
// missing or null entry becomes in the constructor.
Mode ModeOf(int32_t value) {
  switch (value) {
    case kModeWarn:
      return Mode::kWarn;
    case kModePassword:
      return Mode::kPassword;
    case kModeForbid:
      return Mode::kForbid;
    default:
      return Mode::kNone;
  }
}

enum class ListKind { kQuantity, kTerm };

// The customer's and the salesperson's findings: the same three questions
// under their own bits and result keys.
struct PartyRule {
  // The bits are tested against the findings' ReturnCreditType mask. The keys name the objects in
  // the findings that hold the details.
  const char* word;  // the party's word in the shortage list's texts
  int32_t present_bit;
  int32_t amount_bit;
  const char* amount_key;
  int32_t quantity_bit;
  const char* quantity_key;
  int32_t term_bit;
  const char* term_key;
};

// Run walks the parties in this order, so the customer's questions always come before the
// salesperson's.
constexpr PartyRule kParties[] = {
    {"客户", found::kCustomer, found::kCustomerAmount, "dicCustRetrunAmount",
     found::kCustomerQuantity, "vecCustOverQtyItem", found::kCustomerTerm, "vecCustOverTimeBill"},
    {"职员", found::kSalesperson, found::kSalespersonAmount, "dicEmpRetrunAmount",
     found::kSalespersonQuantity, "vecEmpOverQtyItem", found::kSalespersonTerm,
     "vecEmpOverTimeBill"},
};

// An object the findings must hold under `key`; absent or Nothing raises ComError 424.
template <class T>
std::shared_ptr<T> RequireObject(const Dictionary& findings, const char* key, const char* what) {
  // A missing entry, a non-object, or an object that As<T> does not yield as T all raise
  // kObjectRequired naming the key. The caller can therefore rely on a non-null result.
  const Variant value = findings.GetValue(key);
  std::shared_ptr<T> object = value.IsObject() ? value.As<T>() : nullptr;
  if (!object) {
    throw ComError(
        platform::err::kObjectRequired, kSource,
        std::string("The credit service reported ") + what + " but sent no \"" + key + "\"");
  }
  return object;
}

// Resets, when the check ends, the hourglass each shortage list leaves on for its caller.
class CursorResets {
 public:
  // Counts the shortage lists that left the busy cursor on. The destructor turns it off once per
  // count, which also happens when the check ends with an exception.
  explicit CursorResets(platform::UiHost& ui) : ui_(ui) {}
  ~CursorResets() {
    for (; pending_ > 0; --pending_) ui_.SetBusyCursor(false);
  }
  CursorResets(const CursorResets&) = delete;
  CursorResets& operator=(const CursorResets&) = delete;
  void Add() { ++pending_; }

 private:
  platform::UiHost& ui_;
  int pending_ = 0;
};

// The dialogue on the findings of the ledger's credit service. Run answers true when the
// save may go on.
class Dialogue {
 public:
  // Mode and mask are read once, with a missing or null entry taken as 0. Findings without either
  // entry give kNone and an empty mask, so Run answers true.
  Dialogue(services::Services& services, services::CreditCheck& service, const Dictionary& findings,
           CursorResets& cursor)
      : services_(services),
        service_(service),
        findings_(findings),
        cursor_(cursor),
        mode_(ModeOf(platform::NullTo(findings.GetValue("CreditCtlType"), 0).ToInt32())),
        found_(platform::NullTo(findings.GetValue("ReturnCreditType"), 0).ToInt32()) {}

  // A party is skipped unless its present bit is set. Its amount, quantity and term questions then
  // come in that order, and the first refusal stops the run, so later questions are never asked.
  // For example, in warn mode with the customer's amount and the salesperson's term bits set, a
  // Yes on the amount leads to the salesperson's term list.
  bool Run() {
    for (const PartyRule& rule : kParties) {
      if ((found_ & rule.present_bit) == 0) continue;
      if ((found_ & rule.amount_bit) != 0 && !AmountQuestion(rule)) return false;
      if ((found_ & rule.quantity_bit) != 0 && !ListQuestion(rule, ListKind::kQuantity)) {
        return false;
      }
      if ((found_ & rule.term_bit) != 0 && !ListQuestion(rule, ListKind::kTerm)) return false;
    }
    return true;
  }

 private:
  // The amount overrun: asked, asked with the password, or refused.
  bool AmountQuestion(const PartyRule& rule) {
    // The amount object is required only when its bit is set; its ResultString is optional and
    // defaults to empty text.
    const DictionaryPtr amount =
        RequireObject<Dictionary>(findings_, rule.amount_key, "an amount over the credit limit");
    const std::string text =
        platform::NullTo(amount->GetValue("ResultString"), "").ToString() + "\n";
    switch (mode_) {
      case Mode::kWarn:
        return Ask(text + kAskContinue);
      case Mode::kPassword:
        // The && short-circuits, so the password is asked only after a Yes.
        return Ask(text + kAskContinue) && PasswordOnce();
      case Mode::kForbid:
        services_.ui().MessageBox(text + kCannotSave, kSystemPromptTitle, MsgIcon::kInformation,
                                  MsgButtons::kOk);
        return false;
      case Mode::kNone:
        return true;
    }
    return false;
  }

  // Products over their quantity limit or bills over their payment term.
  bool ListQuestion(const PartyRule& rule, ListKind kind) {
    const char* key = kind == ListKind::kQuantity ? rule.quantity_key : rule.term_key;
    switch (mode_) {
      case Mode::kWarn:
        return ShowList(rule, kind, key, true);
      case Mode::kPassword:
        return ShowList(rule, kind, key, true) && PasswordOnce();
      case Mode::kForbid:
        // The list is shown with OK only and its answer is ignored, so forbid mode always stops
        // the save.
        ShowList(rule, kind, key, false);
        return false;
      case Mode::kNone:
        return true;
    }
    return false;
  }

  bool Ask(const std::string& text) {
    return services_.ui().MessageBox(text, kSystemPromptTitle, MsgIcon::kInformation,
                                     MsgButtons::kYesNo) == MsgAnswer::kYes;
  }

  // The credit password, asked at most once per check.
  bool PasswordOnce() {
    // Only a confirmed password is cached. A wrong entry returns false, and Run stops at once, so
    // the prompt appears at most once per check. Each entry is checked by the credit service with
    // the session's props string.
    if (confirmed_) return true;
    confirmed_ = AskCreditPassword(services_.ui(), [this](const std::string& entry) {
      return service_.VerifyCreditPassword(session::GetPropsString(services_), entry);
    });
    return confirmed_;
  }

  // Shows the shortage list; true only when the user pressed Yes.
  bool ShowList(const PartyRule& rule, ListKind kind, const char* key, bool asking) {
    const std::string party = rule.word;
    const bool term = kind == ListKind::kTerm;
    platform::VectorPtr list = RequireObject<platform::Vector>(
        findings_, key, term ? "bills over their payment term" : "products over their limit");
    FrmOOS dialog(services_.ui(), services_.env().settings);
    dialog.OOSItemVect = std::move(list);
    dialog.CaptionHeader =
        "当前" + party +
        (term ? "有下列单据超出信用期限：" : "在当前单据上有以下物料已超出信用数量：");
    dialog.CaptionFooter1 = asking ? kAskContinue : kCannotSave;
    dialog.CaptionFooter2 = "";
    dialog.SetCaption(party + "信用" + (term ? "期限" : "数量") + "预警提示");
    dialog.ShowType = asking ? kShowYesNo : kShowOkOnly;
    // Load may leave the dialog closed, in which case no modal loop runs. ReturnCode is still
    // read, and only kAnswerYes counts as consent.
    dialog.Load();
    if (dialog.IsOpen()) services_.ui().RunModal(dialog);
    const int32_t answer = dialog.ReturnCode;
    dialog.Close(controls::UnloadMode::kCode);
    // The cursor reset is recorded here and carried out when CursorResets is destroyed at the end
    // of the check, not after each list.
    if (dialog.busy_cursor_left()) cursor_.Add();
    return answer == kAnswerYes;
  }

  services::Services& services_;
  services::CreditCheck& service_;
  const Dictionary& findings_;
  CursorResets& cursor_;
  const Mode mode_;
  const int32_t found_;
  bool confirmed_ = false;
};

// The ledger's credit service route; true when the save must stop.
bool LedgerServiceStops(services::Services& services, const DictionaryPtr& bill) {
  // A true result from CheckCredit means nothing was exceeded, so the save goes on without any
  // dialogue. Otherwise the findings must exist, and a null findings pointer raises
  // kObjectRequired.
  auto service = services.Create<services::CreditCheck>(services::kCreditCheckClass);
  const int32_t preparer = bill->GetValue("FPreparer").ToInt32();
  const int16_t type = bill->GetValue("FType").ToInt16();
  DictionaryPtr findings = Dictionary::Create();
  DictionaryPtr bill_arg = bill;
  if (service->CheckCredit(session::GetPropsString(services), preparer, type, findings, bill_arg)) {
    return false;
  }
  if (!findings) {
    throw ComError(platform::err::kObjectRequired, kSource,
                   "The credit service found the credit exceeded but gave back no findings");
  }
  // Declared before the dialogue, so it is destroyed after the dialogue. The cursor resets
  // therefore run once all lists are closed.
  CursorResets cursor(services.ui());
  Dialogue dialogue(services, *service, *findings, cursor);
  return !dialogue.Run();
}

// Whether the system profile switches the suite's credit management on.
bool CreditManagementOn(services::Services& services) {
  auto profile = services.Create<services::SystemProfile>(services::kSystemProfileClass);
  const std::string props = session::GetPropsString(services);
  // ComCMNeed is called with the same props before CMNeeded is read. A profile without the entry
  // answers "0", which turns credit management off.
  profile->ComCMNeed(props);
  const std::string needed = profile->GetSysProfile(props, "COM", "CMNeeded", "0");
  return Variant(needed).ToBool();
}

// The credit manager's route; true when the save may go on.
bool ManagerAllows(services::Services& services, const Dictionary& bill) {
  // The props string is parsed into the session before its connect string is read. A connect
  // string that is empty or only blanks raises kInvalidCall before any manager is created.
  session::ParsePropsString(services, session::GetPropsString(services));
  const std::string connect = session::GetConnectString(services);
  if (connect.find_first_not_of(" \t") == std::string::npos) {
    throw ComError(platform::err::kInvalidCall, kSource,
                   "The session names no ledger database for the credit manager (its "
                   "ConnectString is empty)");
  }
  const services::CreditLineTable lines = BuildCreditLineTable(bill);
  auto manager = services.Create<services::CreditManager>(services::kCreditManagerClass);
  std::vector<int16_t> faces;
  // Every face from 1 to kCreditFaceCount is handed to the manager.
  for (int16_t n = 1; n <= services::kCreditFaceCount; ++n) faces.push_back(n);
  manager->SetFaceIndex(faces);
  // A null FEmployee or FDepartment is sent as 0. The last argument is the number of rows in the
  // line table.
  return manager->CheckCreditRight(
      bill.GetValue("SCreenID").ToString(), 0, bill.GetValue("FCurrencyID").ToInt32(),
      bill.GetValue("FCustomer").ToInt32(),
      platform::NullTo(bill.GetValue("FEmployee"), 0).ToInt32(),
      platform::NullTo(bill.GetValue("FDepartment"), 0).ToInt32(), bill.GetValue("FRPDate"), lines,
      static_cast<int32_t>(lines.size()));
}

// Face numbers count from 1 while row cells count from 0, so face 1 is element 0.
Variant& Cell(services::CreditLineRow& row, int face_number) {
  return row[static_cast<size_t>(face_number - 1)];
}

}  // namespace

// A bill with an empty, null or Nothing Entry gives one row: its FAmountFor, with quantity,
// product and unit 0 and the name cells left unset. Otherwise each line gives one row, read by
// 1-based Item index; an Entry with no lines gives an empty table.
services::CreditLineTable BuildCreditLineTable(const Dictionary& bill) {
  services::CreditLineTable table;
  const Variant entry = bill.GetValue("Entry");
  if (entry.IsEmpty() || entry.IsNull() || entry.IsNothing()) {
    services::CreditLineRow& row = table.emplace_back();
    Cell(row, face::kAmountIncludingTax) = bill.GetValue("FAmountFor");
    Cell(row, face::kQuantity) = 0;
    Cell(row, face::kProductId) = 0;
    Cell(row, face::kUnitId) = 0;
    return table;
  }
  const platform::VectorPtr lines = entry.As<platform::Vector>();
  table.reserve(lines->Count());
  for (size_t i = 1; i <= lines->Count(); ++i) {
    const Variant& item = lines->Item(i);
    DictionaryPtr line = item.IsObject() ? item.As<Dictionary>() : nullptr;
    if (!line) {
      throw ComError(platform::err::kObjectRequired, kSource,
                     "Line " + std::to_string(i) + " of the bill's \"Entry\" is not a line record");
    }
    services::CreditLineRow& row = table.emplace_back();
    Cell(row, face::kAmountIncludingTax) = line->GetValue("FAmountIncludeTaxFor");
    Cell(row, face::kQuantity) = line->GetValue("FQuantity");
    Cell(row, face::kProductId) = line->GetValue("FProductID");
    Cell(row, face::kUnitId) = line->GetValue("FUnitID");
    Cell(row, face::kProductName) = line->GetValue("FProductName");
    Cell(row, face::kProductNumber) = line->GetValue("FProductNumber");
  }
  return table;
}

// Answers true when the save must stop, and a null bill raises kObjectRequired. A GY account type
// takes the ledger service route. Any other ledger stops nothing when credit management is off,
// and otherwise stops when the credit manager refuses.
bool CheckCredit(services::Services& services, const DictionaryPtr& bill) {
  if (!bill) {
    throw ComError(platform::err::kObjectRequired, kSource, "No bill was given to check");
  }
  if (session::IsAcctTypeGY(services)) return LedgerServiceStops(services, bill);
  if (!CreditManagementOn(services)) return false;
  return !ManagerAllows(services, *bill);
}

}  // namespace pelmora::credit
