// Vouchers made from bills, and attachments kept per bill; and the window-less voucher maker
// registered as VouchMaker.VoucherDeal until the suite's maker window replaces it.
#include "store/sqlite/book.h"

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "services/voucher.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

// Two error sources: voucher refusals use the first, attachment refusals the second.
constexpr char kVoucherSource[] = "Pelmora.VoucherBook";
constexpr char kAttachSource[] = "LGCAccessoryMgr.cAccessoryMgr";

// Where a bill kind is stored: its table, its key column, and the name of its financial-date
// column, whose spelling differs by table and is selected as FDay.
struct Source {
  const char* table;
  const char* key;
  const char* date;
};

// The receipt, prepayment and refund kinds all map to t_rp_receive. ProposalOf tells them apart by
// the stored FPre.
Source SourceOf(int16_t kind) {
  switch (kind) {
    case services::kVoucherSourceInvoice:
      return {"t_rp_invoice", "FInvoiceID", "FFincdate"};
    case services::kVoucherSourceOtherBill:
      return {"t_rp_bill", "FBillID", "FfincDate"};
    case services::kVoucherSourceReceipt:
    case services::kVoucherSourcePrepayment:
    case services::kVoucherSourceRefund:
      return {"t_rp_receive", "FBillID", "FFincDate"};
    default:
      Fail(kVoucherSource, "Vouchers of source kind " + std::to_string(kind) +
                               " are not made by this version of the ledger");
  }
}

class VoucherDealImpl : public services::VoucherDeal {
 public:
  explicit VoucherDealImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  // The book's refusals are raised again under the maker's own name.
  void Show(bool arp, int16_t source_kind, int32_t BillID) override {
    try {
      VoucherBook(ledger_).Make(arp, source_kind, BillID, ledger_->user().id);
    } catch (const platform::ComError& error) {
      if (error.source() != kVoucherSource) throw;
      throw platform::ComError(error.number(), services::kVoucherDealClass, error.description());
    }
  }

 private:
  LedgerPtr ledger_;
};

// One entry of a voucher as proposed and as stored.
struct Line {
  int32_t account_id = 0;
  std::string account_number;
  std::string account_name;
  platform::Currency debit;
  platform::Currency credit;
};

// The voucher a bill gets: its header and its entries, zero amounts left out.
struct Proposal {
  platform::Date day;
  int32_t year = 0;
  int32_t period = 0;
  std::string explanation;
  std::vector<Line> lines;
};

// The voucher's day, period and explanation from the bill row.
void DateTheProposal(Ledger& ledger, platform::Recordset& bill, const std::string& what,
                     Proposal& proposal) {
  // The voucher takes the bill's own financial date. That date must lie inside some t_period
  // range, and that period supplies the voucher's year and period. A null explanation becomes "".
  proposal.day = bill.Field("FDay").ToDate();
  auto period =
      ledger.Query("SELECT FYear, FPeriod FROM t_period WHERE ? BETWEEN FStartDate AND FEndDate",
                   {proposal.day.ToIso()});
  if (period->RecordCount() == 0) {
    Fail(kVoucherSource, what + "的日期不在任何会计期间内,不能生成凭证!");
  }
  proposal.year = period->Field("FYear").ToInt32();
  proposal.period = period->Field("FPeriod").ToInt32();
  proposal.explanation = platform::NullTo(bill.Field("FExplanation"), "").ToString();
}

// A receipt: the money received and the discount granted against the customer's receivable
// (receivable side); a payment the other way round. A refund's negative amounts turn the
// entries over, so every entry stays a positive debit or credit.
template <class Setting>
Proposal ReceiptProposal(Ledger& ledger, bool arp, platform::Recordset& bill, Line contact,
                         Line money, Setting&& setting) {
  // Example, receivable side, total 100 and discount 5: money is debited 95, discount debited 5,
  // and contact credited 100. A payment mirrors this with contact debited 100 and money and
  // discount credited.
  const platform::Currency total = bill.Field("FTotal").ToCurrency();
  const platform::Currency discount = platform::NullTo(bill.Field("FDiscount"), 0).ToCurrency();
  Line discount_line;
  // The discount account setting is looked up only when there is a discount, so a missing setting
  // refuses only those bills. Otherwise the default Line is left at zero and erased below.
  if (discount != platform::Currency()) {
    discount_line = setting("DiscountAccount");
  }
  Proposal proposal;
  if (arp) {
    money.debit = total - discount;
    discount_line.debit = discount;
    contact.credit = total;
    proposal.lines = {money, discount_line, contact};
  } else {
    contact.debit = total;
    money.credit = total - discount;
    discount_line.credit = discount;
    proposal.lines = {contact, money, discount_line};
  }
  // Moves a negative amount to the opposite column. Example: a refund with total -100 and no
  // discount gives money debit -100, which becomes credit 100, and contact credit -100, which
  // becomes debit 100.
  for (Line& line : proposal.lines) {
    if (line.debit < platform::Currency()) {
      line.credit -= line.debit;
      line.debit = platform::Currency();
    }
    if (line.credit < platform::Currency()) {
      line.debit -= line.credit;
      line.credit = platform::Currency();
    }
  }
  // Drops entries with neither a debit nor a credit, such as the unused discount line.
  std::erase_if(proposal.lines, [](const Line& line) {
    return line.debit == platform::Currency() && line.credit == platform::Currency();
  });
  DateTheProposal(ledger, bill, "单据" + bill.Field("FNumber").ToString(), proposal);
  return proposal;
}

// One select serves every kind. Invoices return constants for the columns they lack, so the code
// below reads the same field names for all kinds. FRP must match `arp`, or the bill counts as
// deleted.
Proposal ProposalOf(Ledger& ledger, bool arp, int16_t source_kind, int32_t bill_id) {
  const Source source = SourceOf(source_kind);
  const bool invoice = source_kind == services::kVoucherSourceInvoice;
  // Compares the table text rather than the pointer, so receipt kinds are recognised by their
  // table name.
  const bool receipt = source.table == std::string_view("t_rp_receive");
  // A receipt bill's money account comes from its bill type of catalogue 13 / 14, an other
  // bill's from catalogue 11 / 12.
  auto bill = ledger.Query(
      std::string("SELECT FNumber, FStatus, FVoucherID") +
          (invoice ? ", FAmountIncludeTax AS FTotal, FTax, 0 AS FAccountID, "
                     "0 AS FTypeAccountID, 0 AS FDiscount, 0 AS FPre"
                   : std::string(", FAmount AS FTotal, 0 AS FTax, "
                                 "FAccountID, coalesce((SELECT t.FAccountID "
                                 "FROM t_billtype t WHERE t.FTypeID = "
                                 "FBillType AND t.FCatalogue = CASE FRP WHEN "
                                 "1 THEN ") +
                         (receipt ? "13 ELSE 14" : "11 ELSE 12") + " END), 0) AS FTypeAccountID, " +
                         (receipt ? "FSettleDiscount AS FDiscount, FPre"
                                  : "0 AS FDiscount, 0 AS FPre")) +
          ", " + source.date + " AS FDay, FExplanation FROM " + source.table + " WHERE " +
          source.key + " = ? AND FRP = ?",
      {bill_id, arp ? 1 : 0});
  if (bill->RecordCount() == 0) {
    Fail(kVoucherSource, "该单据可能已被其他用户删除,无法生成凭证!");
  }
  // FPre 1 means prepayment, -1 refund, and anything else receipt. The stored kind must equal the
  // requested source_kind.
  if (receipt) {
    const int pre = bill->Field("FPre").ToInt32();
    const int kind_of_pre = pre == 1    ? services::kVoucherSourcePrepayment
                            : pre == -1 ? services::kVoucherSourceRefund
                                        : services::kVoucherSourceReceipt;
    if (kind_of_pre != source_kind) {
      Fail(kVoucherSource,
           "单据" + bill->Field("FNumber").ToString() + "不是该类单据,无法生成凭证!");
    }
  }
  const std::string what = "单据" + bill->Field("FNumber").ToString();
  const int status = bill->Field("FStatus").ToInt32();
  // A bill counts as vouchered if status bit 2 is set or it carries a positive FVoucherID. Either
  // one refuses a second voucher.
  if ((status & 2) || platform::NullTo(bill->Field("FVoucherID"), 0).ToInt32() > 0) {
    Fail(kVoucherSource, what + "已经生成凭证,不能再次生成!");
  }
  // An option that is not set never requires the bill to be checked first.
  platform::Variant need = ledger.Option(arp ? "FARVoucherNeedAudit" : "FAPVoucherNeedAudit");
  if (!need.IsEmpty() && need.ToBool() && !(status & 1)) {
    Fail(kVoucherSource, what + "尚未审核,请审核后再生成凭证!");
  }
  // Answers a zero Line (account_id 0) when no account matches, and callers treat that as not
  // found.
  auto line_of = [&](const std::string& column, const platform::Variant& value) {
    auto rows = ledger.Query(
        "SELECT FAccountID, FNumber, FName FROM t_account WHERE " + column + " = ?", {value});
    if (rows->RecordCount() == 0) return Line{};
    return Line{.account_id = rows->Field("FAccountID").ToInt32(),
                .account_number = rows->Field("FNumber").ToString(),
                .account_name = rows->Field("FName").ToString()};
  };
  const std::string side = arp ? "AR" : "AP";
  // The side's profile holds an account number under `key`. A missing or unknown number refuses
  // the voucher, naming the side and the key.
  auto setting = [&](const std::string& key) {
    Line line = line_of("FNumber", ledger.Profile(side, key, ""));
    if (line.account_id <= 0) {
      Fail(kVoucherSource, "系统参数" + side + "的“" + key + "”没有设置科目,请先设置凭证科目!");
    }
    return line;
  };
  // The counterpart's receivable or payable account against the bill's own account, else
  // its bill type's, else the side's default account for income or expense (a receipt's: for
  // the money, "BankAccount").
  Line contact = setting("ContactAccount");
  // A zero own account falls back to the bill type's account, and if that is also zero, to the
  // side's default setting.
  int32_t own_account = bill->Field("FAccountID").ToInt32();
  if (own_account <= 0) own_account = bill->Field("FTypeAccountID").ToInt32();
  Line offset;
  // An explicitly chosen account that no longer exists is refused rather than falling back to the
  // default.
  if (own_account > 0) {
    offset = line_of("FAccountID", own_account);
    if (offset.account_id <= 0) {
      Fail(kVoucherSource, what + "的对应科目已不存在,请重新选择科目!");
    }
  } else {
    offset = setting(receipt ? "BankAccount" : "OffsetAccount");
  }
  // For receipts, the resolved offset account becomes the money line, and the discount account is
  // resolved through `setting` only if needed.
  if (receipt) return ReceiptProposal(ledger, arp, *bill, contact, offset, setting);
  // An invoice splits out its tax: the net amount is the total less the tax, so the entries
  // balance to the cent whatever the invoice's rounding. A tax with no tax account set is
  // refused rather than folded into revenue or cost.
  const platform::Currency total = bill->Field("FTotal").ToCurrency();
  const platform::Currency tax = platform::NullTo(bill->Field("FTax"), 0).ToCurrency();
  Line tax_line;
  if (tax != platform::Currency()) {
    tax_line = setting(arp ? "OutputTaxAccount" : "InputTaxAccount");
  }
  // Receivable: debit the contact account, credit revenue and output tax; payable: debit
  // cost and input tax, credit the contact account.
  Proposal proposal;
  // Example, receivable invoice with total 113 and tax 13: contact is debited 113, revenue
  // credited 100, and output tax credited 13. A zero tax leaves the tax line empty, and it is
  // erased.
  if (arp) {
    contact.debit = total;
    offset.credit = total - tax;
    tax_line.credit = tax;
    proposal.lines = {contact, offset, tax_line};
  } else {
    offset.debit = total - tax;
    tax_line.debit = tax;
    contact.credit = total;
    proposal.lines = {offset, tax_line, contact};
  }
  std::erase_if(proposal.lines, [](const Line& line) {
    return line.debit == platform::Currency() && line.credit == platform::Currency();
  });
  DateTheProposal(ledger, *bill, what, proposal);
  return proposal;
}

}  // namespace

// Builds the same proposal as Make without writing anything, numbering the rows' entries from 1 in
// proposal order.
platform::RecordsetPtr VoucherBook::Propose(bool arp, int16_t source_kind, int32_t bill_id) {
  return WithSource(kVoucherSource, [&] {
    const Proposal proposal = ProposalOf(*ledger_, arp, source_kind, bill_id);
    ledger_->LockForNumbering("SELECT 1 FROM t_period WHERE FYear = ? AND FPeriod = ?",
                              {proposal.year, proposal.period});
    auto rows = platform::Recordset::Create({"FDate", "FYear", "FPeriod", "FEntryID", "FAccountID",
                                             "FAccountNumber", "FAccountName", "FExplanation",
                                             "FDebit", "FCredit"});
    int32_t entry = 0;
    for (const Line& line : proposal.lines) {
      rows->AddRow({proposal.day, proposal.year, proposal.period, ++entry, line.account_id,
                    line.account_number, line.account_name, proposal.explanation, line.debit,
                    line.credit});
    }
    return rows;
  });
}

// Numbering, the voucher, its entries and the bill's voucher mark all commit together in one
// Transaction. The number is one past the highest in the proposal's year and period, so the first
// voucher of a period gets 1.
int32_t VoucherBook::Make(bool arp, int16_t source_kind, int32_t bill_id, int32_t user_id) {
  Source source = SourceOf(source_kind);
  return WithSource(kVoucherSource, [&] {
    Transaction unit(ledger_->db());
    const Proposal proposal = ProposalOf(*ledger_, arp, source_kind, bill_id);
    const int number = ledger_
                           ->Scalar(
                               "SELECT coalesce(max(FNumber), 0) + 1 FROM t_voucher WHERE FYear = "
                               "? AND FPeriod = ?",
                               {proposal.year, proposal.period}, 1)
                           .ToInt32();
    const int32_t voucher_id =
        ledger_
            ->Scalar(
                "INSERT INTO t_voucher (FYear, FPeriod, FNumber, FDate, FRP, FSourceKind, "
                "FSourceID, FExplanation, FPreparer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                "RETURNING FVoucherID",
                {proposal.year, proposal.period, number, proposal.day.ToIso(), arp ? 1 : 0,
                 source_kind, bill_id, proposal.explanation, user_id})
            .ToInt32();
    int32_t entry = 0;
    for (const Line& line : proposal.lines) {
      // Each entry carries currency 1 and FAmountFor = debit + credit. Both proposal builders
      // leave every line with only one side non-zero, so this equals that side's amount.
      ledger_->Run(
          "INSERT INTO t_voucher_entry (FVoucherID, FEntryID, FAccountID, FExplanation, "
          "FCurrencyID, FAmountFor, FDebit, FCredit) VALUES (?, ?, ?, ?, 1, ?, ?, ?)",
          {voucher_id, ++entry, line.account_id, proposal.explanation, line.debit + line.credit,
           line.debit, line.credit});
    }
    // Setting bit 2 and FVoucherID makes ProposalOf refuse this bill on any later attempt.
    ledger_->Run(std::string("UPDATE ") + source.table +
                     " SET FStatus = FStatus | 2, FVoucherID = ? WHERE " + source.key + " = ?",
                 {voucher_id, bill_id});
    unit.Commit();
    return voucher_id;
  });
}

platform::RecordsetPtr VoucherBook::Read(int32_t voucher_id) {
  return WithSource(kVoucherSource, [&] {
    return ledger_->Query(
        "SELECT v.FVoucherID, v.FYear, v.FPeriod, v.FNumber, v.FDate, v.FExplanation, "
        "e.FEntryID, e.FAccountID, a.FNumber AS FAccountNumber, a.FName AS FAccountName, "
        "e.FDebit, e.FCredit FROM t_voucher v JOIN t_voucher_entry e ON e.FVoucherID = "
        "v.FVoucherID LEFT JOIN t_account a ON a.FAccountID = e.FAccountID WHERE v.FVoucherID = "
        "? ORDER BY e.FEntryID",
        {voucher_id});
  });
}

// The source kind stored with the voucher decides which bill table gets bit 2 cleared and
// FVoucherID set to 0, so the bill can be vouchered again.
void VoucherBook::Delete(int32_t voucher_id) {
  WithSource(kVoucherSource, [&] {
    Transaction unit(ledger_->db());
    auto voucher = ledger_->Query(
        "SELECT FSourceKind, FSourceID FROM t_voucher WHERE FVoucherID = ?", {voucher_id});
    if (voucher->RecordCount() == 0) {
      Fail(kVoucherSource, "凭证" + std::to_string(voucher_id) + "不存在,可能已被其他用户删除!");
    }
    Source source = SourceOf(voucher->Field("FSourceKind").ToInt16());
    ledger_->Run(std::string("UPDATE ") + source.table +
                     " SET FStatus = FStatus & ~2, FVoucherID = 0 WHERE " + source.key + " = ?",
                 {voucher->Field("FSourceID")});
    ledger_->Run("DELETE FROM t_voucher WHERE FVoucherID = ?", {voucher_id});
    unit.Commit();
  });
}

// Refuses an unsaved bill (id 0), an empty file name and anything larger than kMaxBytes, all
// before any database work.
int32_t AttachmentStore::Add(int32_t screen_id, int32_t bill_id, const std::string& file_name,
                             const std::vector<uint8_t>& bytes, int32_t user_id) {
  if (bill_id == 0) Fail(kAttachSource, "请先保存单据。");
  if (file_name.empty()) Fail(kAttachSource, "附件必须有文件名!");
  if (bytes.size() > kMaxBytes) {
    Fail(kAttachSource, "文件“" + file_name + "”大于20MB,请选择较小的文件!");
  }
  return WithSource(kAttachSource, [&] {
    Statement insert(ledger_->db(),
                     "INSERT INTO t_attachment (FScreenID, FBillID, FFileName, FSize, FData, "
                     "FAddedBy, FAddedOn) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING FAttachID");
    insert.Bind(1, screen_id).Bind(2, bill_id).BindText(3, file_name);
    insert.BindInt64(4, static_cast<int64_t>(bytes.size())).BindBlob(5, bytes);
    insert.Bind(6, user_id).BindText(7, platform::SystemClock().Today().ToIso());
    // Stepping yields the RETURNING row, whose column 0 holds the new attachment id.
    insert.Step();
    const int32_t id = insert.Int32(0);
    insert.Run();
    return id;
  });
}

platform::RecordsetPtr AttachmentStore::List(int32_t screen_id, int32_t bill_id) {
  return WithSource(kAttachSource, [&] {
    return ledger_->Query(
        "SELECT FAttachID, FFileName, FSize, FAddedBy, FAddedOn FROM t_attachment WHERE "
        "FScreenID = ? AND FBillID = ? ORDER BY FAttachID",
        {screen_id, bill_id});
  });
}

// When Step yields no row, the attachment is reported as deleted.
std::vector<uint8_t> AttachmentStore::Read(int32_t attach_id) {
  return WithSource(kAttachSource, [&] {
    Statement read(ledger_->db(), "SELECT FData FROM t_attachment WHERE FAttachID = ?");
    read.Bind(1, attach_id);
    if (!read.Step()) {
      Fail(kAttachSource, "该附件可能已被其他用户删除!");
    }
    return read.Blob(0);
  });
}

// Run answers the number of rows changed, and 0 means the attachment was already gone.
void AttachmentStore::Remove(int32_t attach_id) {
  WithSource(kAttachSource, [&] {
    if (ledger_->Run("DELETE FROM t_attachment WHERE FAttachID = ?", {attach_id}) == 0) {
      Fail(kAttachSource, "该附件可能已被其他用户删除!");
    }
  });
}

platform::ObjectPtr MakeVoucherDeal(LedgerPtr ledger) {
  return std::make_shared<VoucherDealImpl>(std::move(ledger));
}

}  // namespace pelmora::store
