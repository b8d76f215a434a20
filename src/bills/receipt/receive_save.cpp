// NewReceiveBill: the whole bill's checks, the bill record (header Dictionary, exchange rows
// and settlement lines as Vectors) and saving it through NewBillUpdate.SaveReceiveBill (see
// new_receive_bill.h).
//
// The lines and the exchange chain are read from the window's model (receive_lines.h), which
// the grids show. Amounts are Currency (exact); every local amount follows the one money
// rule at the local currency's places. A single-currency bill's local total is the sum of its
// rounded local parts (settled plus discount), so that the header adds up.
//
// The contract limit reads what was already paid under the contract through the bill
// service's read-only query with bound values: the contract and bill numbers travel as
// values, never as SQL text, so a number with an apostrophe is just a number.
//
// After the service stored the bill, the window first takes the saved state (bill id, flags,
// refresh filter, the service's number) and only then commits the generated number: a
// commit that fails is a warning, and the bill is neither saved a second time nor its number
// given back when the window closes.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "bills/receipt/new_receive_bill.h"
#include "platform/money.h"
#include "platform/text.h"
#include "services/ledger_options.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "session/session_context.h"
#include "support/lookups.h"
#include "support/messages.h"
#include "support/numbering.h"

namespace pelmora::bills {

namespace {

using platform::Currency;
using platform::Variant;

constexpr char kNumberReplaced[] = "单据号重复，系统自动生成的单据号为:";
constexpr char kNumberNotCommitted[] =
    "单据已保存，但单据编码规则的流水号未能更新，下一张新单据可能提示单据号重复:\n";

// The first field of the current row (a query's single column, whatever its name).
Variant FirstField(const platform::Recordset& rows) {
  if (rows.Columns().empty()) return Variant();
  return rows.Field(rows.Columns().front());
}

Currency Abs(Currency value) { return value < Currency() ? -value : value; }

// The side's word of the texts built by side.
std::string Side(bool arp) { return arp ? "收" : "付"; }

// The word of the multi-currency note in the explanation, by sub-kind.
std::string NoteWord(ReceiveKind kind, bool arp) {
  switch (kind) {
    case ReceiveKind::kRefund:
      return "退";
    case ReceiveKind::kReceipt:
      return Side(arp);
    case ReceiveKind::kPrepayment:
      return "预" + Side(arp);
  }
  return Side(arp);
}

}  // namespace

// ---- helpers of the currency table ----

std::string NewReceiveBill::CurrencyOp(int32_t id) {
  for (const support::CurrencyRow& row : currencies_.rows()) {
    if (row.id == id) return row.op;
  }
  auto currency = currencies_.Get(id);
  return currency ? currency->Operator : "*";
}

double NewReceiveBill::MulRate(int32_t id) {
  auto currency = currencies_.Get(id);
  return currency ? currency->MulExchangeRate : 1;
}

// ---- contract limit ----

bool NewReceiveBill::ContractLimitPasses() {
  const std::string contract = platform::Trim(contract_->text());
  if (arp || kind() != ReceiveKind::kReceipt || contract.empty()) return true;
  if (!services_.LedgerOptions().GetItem("FAPPayControl", "0").ToBool()) return true;
  auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  // The numbers as typed, bound as values.
  platform::RecordsetPtr paid_rows = info->ExeSQL(
      Props(),
      "select coalesce(sum(FAmount),0) from t_rp_contact where FType in(6,16) and FContractNo=? "
      "and FNumber<>?",
      {Variant(contract_->text()), Variant(number_->text())});
  Currency paid;
  if (paid_rows->RecordCount() > 0) {
    paid_rows->MoveFirst();
    paid = platform::NullTo(FirstField(*paid_rows), 0).ToCurrency();
  }
  platform::RecordsetPtr total_rows =
      info->ExeSQL(Props(), "select FTotalAmount from t_rPcontract where FContractNo=?",
                   {Variant(contract_->text())});
  Currency total;
  if (total_rows->RecordCount() > 0) {
    total_rows->MoveFirst();
    total = platform::NullTo(FirstField(*total_rows), 0).ToCurrency();
  }
  if (total <= Currency()) return true;
  const Currency amount =
      mul_cy_->value() == 1 ? ReceivedAmount(exchange_) : Currency::FromDouble(amount_->value());
  const Currency local =
      platform::money::LocalAmount(amount, MulRate(SettleCurrencyId(false)), "*", 4);
  return !(total < local + paid);
}

// ---- the whole bill ----

bool NewReceiveBill::ValidateReceiveBill() {
  ExchangeTotalToHeader();
  auto fail = [this](const std::string& message, controls::Control* focus) {
    if (!message.empty()) services_.Public().ShowMessage(message);
    if (focus != nullptr && IsOpen() && CanFocus(*focus)) SetFocus(*focus);
    return false;
  };
  auto info = [this](const std::string& message) {
    support::ShowInfo(services_.ui(), message);
    return false;
  };
  const std::string side = Side(arp);
  const std::string receivable = arp ? "应收" : "应付";
  if (kind() == ReceiveKind::kReceipt && bill_type_->list_index() < 0) {
    return fail("请选择单据类型", bill_type_);
  }
  if (support::ItemIdOf(*customer_->field) <= 0) {
    return fail("请填入" + item_class_->text() + "!", customer_->field);
  }
  if (!PeopleMissingAccepted(*department_, *employee_)) return false;
  if (platform::Trim(number_->text()).empty()) return fail("请填入单据号码!", number_);
  const platform::Date period_start = support::CurrentPeriodStart(services_, arp);
  if (!fin_date_->value() || *fin_date_->value() < period_start) {
    return fail("财务日期必须是本期或本期以后的日期!", fin_date_);
  }
  if (currency_->visible() && currency_->list_index() < 0) return fail("请选择币别!", currency_);
  if (exchange_rate_->visible() && exchange_rate_->value() <= 0) {
    return fail("汇率应该大于零!", exchange_rate_);
  }
  if (currency_->visible() && currency_->list_index() >= 0) {
    const bool local = SelectedCurrency() == 1;
    if (local && exchange_rate_->value() != 1) return fail("本位币汇率应该等于1!", exchange_rate_);
    if (local && adjustment_) return fail("调汇单必须是外币!", exchange_rate_);
  }
  const Currency amount = Currency::FromDouble(amount_->value());
  if (amount_->visible() && amount <= Currency()) {
    return fail("请输入金额且金额要为正数!", amount_);
  }
  if (!amount_->visible() && amount <= Currency()) {
    // The chain failed: the message of the row that failed (ExchangeTotalToHeader left it).
    return fail("金额换算不合法!\n-" + line_error_, nullptr);
  }
  if (kind() == ReceiveKind::kRefund && !platform::Trim(refunded_->text()).empty()) {
    const std::string kept = refunded_->tag();
    const Currency balance = kept.empty() ? Currency() : Currency::Parse(kept);
    if (amount > Abs(balance)) {
      return fail("退款单金额应该小于等于" + receivable + "单余额!", refunded_);
    }
  }
  if (platform::Trim(bank_->text()).empty() && !platform::Trim(bank_acct_->text()).empty()) {
    return fail("请输入" + platform::Left(Get("lblBank").caption(), 4) + "名称！", bank_);
  }
  const bool multi = mul_cy_->value() == 1;
  if (ldg_->visible() && ldg_->max_rows() > 0) {
    const LinesCheck sums = CheckSettlementLines(true);
    if (!sums.valid) return false;
    if (multi) {
      if (sums.received == Currency()) return info("请选择对应的" + receivable + "款单据!");
      if (sums.received != ReceivedAmount(exchange_)) {
        return fail(receivable + "单" + side + "款金额应小于等于" + side + "款单金额!", nullptr);
      }
      const Currency first_settle =
          exchange_.empty() ? Currency() : exchange_.front().settle_amount_for;
      if (sums.settled != Currency() && sums.settled > first_settle) {
        return fail(receivable + "单结算金额有误!", nullptr);
      }
      if (!CheckReceiveRatesAgree()) return false;
    } else if (sums.settled != Currency() && sums.settled > amount) {
      return fail(receivable + "单结算金额应小于等于" + side + "款单金额!", nullptr);
    }
  }
  if (!ContractLimitPasses()) return info("付款金额大于合同金额,不能保存！");
  return true;
}

// ---- the record ----

void NewReceiveBill::PutAmountGroup(platform::Dictionary& h) {
  auto local = [this](Currency amount_for, double rate, const std::string& op) {
    return support::ToLocalCurrency(services_, amount_for, op, rate);
  };
  const Currency entered = Currency::FromDouble(amount_->value());
  const Currency discount = Currency::FromDouble(discount_->value());
  if (mul_cy_->value() == 1) {
    const int32_t settle_cy = exchange_.empty() ? 0 : exchange_.front().settle_cy_id;
    const int32_t receive_cy = exchange_.empty() ? 0 : exchange_.back().exchange_cy_id;
    // The rates of the first filled valid line, else the currencies' own.
    double settle_rate = 0;
    double receive_rate = 0;
    const int32_t decimals = ChosenCurrencyDecimals();
    for (const SettlementLine& line : lines_) {
      const LineCheck check = ValidateSettlementLine(line, settle_cy, true, decimals, arp);
      if (check.valid && check.filled) {
        settle_rate = line.settle_rate;
        receive_rate = line.receive_rate;
        break;
      }
    }
    if (settle_rate == 0) {
      auto currency = currencies_.Get(settle_cy);
      settle_rate = currency ? currency->ExchangeRate : 1;
    }
    if (receive_rate == 0) {
      auto currency = currencies_.Get(receive_cy);
      receive_rate = currency ? currency->ExchangeRate : 1;
    }
    const std::string settle_op = CurrencyOp(settle_cy);
    const std::string receive_op = CurrencyOp(receive_cy);
    const Currency settle_for =
        exchange_.empty() ? Currency() : exchange_.front().settle_amount_for;
    const Currency received_for = ReceivedAmount(exchange_);
    const Currency discount_amount_for = Currency::FromDouble(platform::money::RoundHalfAway(
        discount.ToDouble() * MulRate(settle_cy) / MulRate(receive_cy), 4));
    h.SetValue("FSettleCyID", settle_cy);
    h.SetValue("FCurrencyID", settle_cy);
    h.SetValue("FExchangeRate", settle_rate);
    h.SetValue("FSettleAmountFor", settle_for);
    h.SetValue("FSettleDiscountFor", discount);
    h.SetValue("FAmountFor", settle_for + discount);
    h.SetValue("FAmount", local(settle_for + discount, settle_rate, settle_op));
    h.SetValue("FSettleAmount", local(settle_for, settle_rate, settle_op));
    h.SetValue("FSettleDiscount", local(discount, settle_rate, settle_op));
    h.SetValue("FReceiveCyID", receive_cy);
    h.SetValue("FReceiveAmountFor", received_for);
    h.SetValue("FDiscountAmountFor", discount_amount_for);
    h.SetValue("FReceiveAmount", local(received_for, receive_rate, receive_op));
    h.SetValue("FDiscountAmount", local(discount_amount_for, receive_rate, receive_op));
    return;
  }
  const int32_t currency = SelectedCurrency();
  const double rate = exchange_rate_->value();
  if (adjustment_) {
    // An exchange adjustment carries local amounts only.
    h.SetValue("FReceiveAmountFor", Currency());
    h.SetValue("FDiscountAmountFor", Currency());
    h.SetValue("FSettleAmountFor", Currency());
    h.SetValue("FSettleDiscountFor", Currency());
    h.SetValue("FAmountFor", Currency());
    h.SetValue("FCurrencyID", currency);
    h.SetValue("FSettleCyID", currency);
    h.SetValue("FReceiveCyID", currency);
    h.SetValue("FExchangeRate", rate);
    h.SetValue("FReceiveAmount", entered);
    h.SetValue("FDiscountAmount", discount);
    h.SetValue("FSettleAmount", entered);
    h.SetValue("FSettleDiscount", discount);
    h.SetValue("FAmount", entered + discount);
    return;
  }
  const std::string op = CurrencyOp(currency);
  const Currency settled = local(entered, rate, op);
  const Currency discounted = local(discount, rate, op);
  h.SetValue("FReceiveAmountFor", entered);
  h.SetValue("FDiscountAmountFor", discount);
  h.SetValue("FSettleAmountFor", entered);
  h.SetValue("FSettleDiscountFor", discount);
  h.SetValue("FAmountFor", entered + discount);
  h.SetValue("FCurrencyID", currency);
  h.SetValue("FSettleCyID", currency);
  h.SetValue("FReceiveCyID", currency);
  h.SetValue("FExchangeRate", rate);
  // The local total is the sum of the rounded local parts, so the bill adds up.
  h.SetValue("FAmount", settled + discounted);
  h.SetValue("FReceiveAmount", settled);
  h.SetValue("FDiscountAmount", discounted);
  h.SetValue("FSettleAmount", settled);
  h.SetValue("FSettleDiscount", discounted);
}

platform::DictionaryPtr NewReceiveBill::BuildReceiveHeader() {
  auto header = platform::Dictionary::Create();
  platform::Dictionary& h = *header;
  const int32_t item_class = SelectedItemClass();
  const int32_t customer = support::ItemIdOf(*customer_->field);
  const int32_t department = support::ItemIdOf(*department_->field);
  const int32_t employee = support::ItemIdOf(*employee_->field);
  const platform::Date today = services_.env().clock.Today();
  h.SetValue("FRP", arp ? 1 : 0);
  if (kind() == ReceiveKind::kReceipt) h.SetValue("FBillType", bill_type_->SelectedItemData());
  h.SetValue("FDate", date_->value().value_or(today).ToIso());
  h.SetValue("FFincDate", fin_date_->value().value_or(today).ToIso());
  h.SetValue("FNumber", platform::Trim(number_->text()));
  if (refunded_->visible()) h.SetValue("FARNumber", platform::Trim(refunded_->text()));
  h.SetValue("FItemClassID", item_class);
  h.SetValue("FCustomer", customer);
  if (item_class == services::kItemClassDepartment) {
    h.SetValue("FDepartment", customer);
    if (employee > 0) h.SetValue("FEmployee", employee);
  } else if (item_class == services::kItemClassEmployee) {
    if (department > 0) h.SetValue("FDepartment", department);
    h.SetValue("FEmployee", customer);
  } else {
    if (department > 0) h.SetValue("FDepartment", department);
    if (employee > 0) h.SetValue("FEmployee", employee);
  }
  h.SetValue("FAccountID", 0);
  h.SetValue("FSettle", settle_->list_index() >= 0 ? settle_->SelectedItemData() : 0);
  h.SetValue("FExplanation", explanation_->text());
  h.SetValue("FMulCy", mul_cy_->value() == 1 ? 1 : 0);
  h.SetValue("FSettleNo", platform::Trim(settle_no_->text()));
  h.SetValue("FRPBank", platform::Trim(bank_->text()));
  h.SetValue("FBankAcct", platform::Trim(bank_acct_->text()));
  PutAmountGroup(h);
  if (mul_cy_->value() == 1 && is_new_bill()) {
    // The currency and amount received, noted in the explanation of a new bill.
    const std::string word = NoteWord(kind(), arp);
    std::string name;
    const int32_t receive_cy = exchange_.empty() ? 0 : exchange_.back().exchange_cy_id;
    for (const support::CurrencyRow& row : currencies_.rows()) {
      if (row.id == receive_cy) name = row.name;
    }
    std::string text = explanation_->text();
    if (!platform::Trim(text).empty()) text += ";";
    text += word + "款币别(" + name + ");" + word + "款金额(" +
            h.GetValue("FReceiveAmountFor").ToCurrency().ToString() + ")";
    h.SetValue("FExplanation", text);
  }
  h.SetValue("FContractID", support::ItemIdOf(*contract_));
  h.SetValue("FContractNo", platform::Trim(contract_->text()));
  h.SetValue("FPre", FPreOf(kind()));
  if (kind() == ReceiveKind::kRefund) {
    h.SetValue("FAmount", -h.GetValue("FAmount").ToCurrency());
    h.SetValue("FAmountFor", -h.GetValue("FAmountFor").ToCurrency());
  }
  if (is_new_bill()) {
    h.SetValue("FBillID", 0);
    h.SetValue("FPreparer", services_.Public().CurrentUserID());
  } else {
    h.SetValue("FBillID", BillID);
  }
  return header;
}

platform::VectorPtr NewReceiveBill::BuildExchangeEntries() {
  auto rows = platform::Vector::Create();
  if (!grid_->visible()) return rows;
  int32_t entry = 0;
  for (const ExchangeRow& row : exchange_) {
    auto d = platform::Dictionary::Create();
    d->SetValue("FEntryID", ++entry);
    d->SetValue("FSettleAmountFor", row.settle_amount_for);
    d->SetValue("FExchangeRate", row.rate);
    d->SetValue("FExchangeAmountFor", row.exchange_amount_for);
    d->SetValue("FExchangeExpenseFor", row.expense_for);
    d->SetValue("FSettleCyID", row.settle_cy_id);
    auto local = [this](Currency amount_for, int32_t id) {
      for (const support::CurrencyRow& c : currencies_.rows()) {
        if (c.id == id) return support::ToLocalCurrency(services_, amount_for, c.op, c.rate);
      }
      return Currency();
    };
    d->SetValue("FSettleAmount", local(row.settle_amount_for, row.settle_cy_id));
    if (row.exchange_cy_id > 0) {
      d->SetValue("FExchangeCyID", row.exchange_cy_id);
      d->SetValue("FExchangeAmount", local(row.exchange_amount_for, row.exchange_cy_id));
      d->SetValue("FExchangeExpense", local(row.expense_for, row.exchange_cy_id));
    }
    rows->Add(d);
  }
  return rows;
}

platform::VectorPtr NewReceiveBill::BuildSettlementEntries(int32_t receive_cy, int32_t settle_cy) {
  auto entries = platform::Vector::Create();
  if (!ldg_->visible()) return entries;
  const bool multi = mul_cy_->value() == 1;
  const int32_t decimals = ChosenCurrencyDecimals();
  const int32_t line_settle_cy = SettleCurrencyId(true);
  const std::string receive_op = CurrencyOp(receive_cy);
  const std::string settle_op = CurrencyOp(settle_cy);
  // Each line's local amounts are rounded to the local currency's places, as the ledger keeps
  // them, so the bill's local total summed from the lines is the sum of what is stored.
  auto local = [this](Currency amount_for, double rate, const std::string& op) {
    return support::ToLocalCurrency(services_, amount_for, op, rate);
  };
  int16_t entry = 0;
  for (const SettlementLine& line : lines_) {
    const LineCheck check = ValidateSettlementLine(line, line_settle_cy, multi, decimals, arp);
    if (!check.valid || !check.filled) continue;
    auto d = platform::Dictionary::Create();
    d->SetValue("FEntryID", ++entry);
    d->SetValue("FReceiveCyID", receive_cy);
    d->SetValue("FSettleCyID", settle_cy);
    d->SetValue("FID", line.bill_id);
    d->SetValue("FType", line.type);
    d->SetValue("FSettleAmountFor", line.settle_amount_for);
    d->SetValue("FDiscountFor", line.discount_for);
    const double receive_rate = multi ? line.receive_rate : exchange_rate_->value();
    const double settle_rate = multi ? line.settle_rate : exchange_rate_->value();
    const Currency received_for = multi ? line.receive_amount_for : line.settle_amount_for;
    d->SetValue("FReceiveExchangeRate", receive_rate);
    d->SetValue("FSettleExchangeRate", settle_rate);
    d->SetValue("FReceiveAmountFor", received_for);
    d->SetValue("FReceiveAmount", local(received_for, receive_rate, receive_op));
    d->SetValue("FDiscount", local(line.discount_for, settle_rate, settle_op));
    d->SetValue("FSettleAmount", local(line.settle_amount_for, settle_rate, settle_op));
    entries->Add(d);
  }
  return entries;
}

// ---- saving ----

bool NewReceiveBill::StoreReceiveBill(bool refresh_after) {
  // A field being edited is left first (its own rules run).
  if (IsOpen() && CanFocus(*explanation_)) SetFocus(*explanation_);
  services_.ui().DoEvents();
  if (SaveRefusedAfterLostConnection()) return false;
  if (!ValidateReceiveBill() || !changed()) return false;
  bool stored = false;
  try {
    return SaveReceiveRecord(refresh_after, stored);
  } catch (const platform::ComError& error) {
    if (error.number() == platform::err::kDuplicateKey) {
      services_.Public().ShowMessage("错误内容:单据号码重复\n错误细节:" + error.description() +
                                     "\n错误号:" + std::to_string(error.number()));
    } else {
      ShowCommandError(error);
    }
    // Past the service's answer the bill is stored whatever failed after it.
    return stored;
  }
}

bool NewReceiveBill::SaveReceiveRecord(bool refresh_after, bool& stored) {
  platform::DictionaryPtr header = BuildReceiveHeader();
  platform::VectorPtr exchange = BuildExchangeEntries();
  platform::VectorPtr lines = BuildSettlementEntries(header->GetValue("FReceiveCyID").ToInt32(),
                                                     header->GetValue("FSettleCyID").ToInt32());
  if (mul_cy_->value() == 1 && kind() == ReceiveKind::kReceipt) {
    platform::Dictionary& h = *header;
    if (lines->Count() > 0) {
      Currency sum;
      for (size_t i = 1; i <= lines->Count(); ++i) {
        auto line = lines->Item(i).As<platform::Dictionary>();
        sum +=
            line->GetValue("FSettleAmount").ToCurrency() + line->GetValue("FDiscount").ToCurrency();
      }
      h.SetValue("FAmount", sum);
    }
    const Currency discount =
        h.GetValue("FAmount").ToCurrency() - h.GetValue("FReceiveAmount").ToCurrency();
    h.SetValue("FDiscountAmount", discount);
    const Currency received = h.GetValue("FReceiveAmount").ToCurrency();
    const Currency received_for = h.GetValue("FReceiveAmountFor").ToCurrency();
    // In the received currency, so to its places.
    auto receive_currency = currencies_.Get(h.GetValue("FReceiveCyID").ToInt32());
    const int32_t receive_decimals =
        receive_currency ? static_cast<int32_t>(receive_currency->ScaleX) : 2;
    h.SetValue("FDiscountAmountFor",
               received == Currency()
                   ? Currency()
                   : Currency::FromDouble(platform::money::RoundHalfAway(
                         discount.ToDouble() * received_for.ToDouble() / received.ToDouble(),
                         receive_decimals)));
  }
  const std::string entered = number_->text();
  const bool was_new = is_new_bill();
  auto update = services_.Create<services::NewBillUpdate>(services::kNewBillUpdateClass);
  platform::DictionaryPtr result = platform::Dictionary::Create();
  const int32_t id = update->SaveReceiveBill(Props(), header, exchange, lines, result);
  update.reset();
  BillID = id;
  stored = true;
  const bool replaced = result && result->Exists("NewBillNo");
  const std::string new_number = replaced ? result->GetValue("NewBillNo").ToString() : "";
  AfterSaved(entered, was_new, new_number);
  if (replaced) {
    services_.ui().MessageBox(kNumberReplaced + new_number, windows::kPromptTitle,
                              platform::MsgIcon::kInformation, platform::MsgButtons::kOk);
  }
  // The rule's number is committed once the window holds the stored bill: a commit that
  // fails leaves a gap in the numbering, never a second copy of the bill.
  if (was_new) {
    try {
      generated_.CommitIfShown(services_, entered);
    } catch (const platform::ComError& error) {
      generated_.Clear();
      services_.ui().MessageBox(kNumberNotCommitted + error.description(), windows::kPromptTitle,
                                platform::MsgIcon::kExclamation, platform::MsgButtons::kOk);
    }
  }
  generated_.Clear();
  UpdateReceiveTools(ReceiveState::kUnchecked);
  // Only the Save command goes on to the next bill: the check, step and close prompts save
  // the bill they are about to check or leave.
  if (save_then_new() && in_save_command()) {
    StartNewBill(false);
  } else if (refresh_after) {
    RefreshReceiveBill(true);
  }
  return true;
}

void NewReceiveBill::AfterSaved(const std::string& entered, bool was_new,
                                const std::string& new_number) {
  (void)entered;
  SetNewBill(false);
  SetChanged(false);
  // The number kept for giving back belongs to a stored bill now.
  number_->SetTag("");
  if (!new_number.empty()) {
    GuardScope loading(*this, Guard::kLoading);
    number_->SetText(new_number);
  }
  if (was_new) RecordFirstSave(" or r.fbillid>=" + std::to_string(BillID));
}

}  // namespace pelmora::bills
