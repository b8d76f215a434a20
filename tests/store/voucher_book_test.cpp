// The voucher book's entries per kind of bill on the fixture ledger: invoices split out
// their tax (sales: output tax credited; purchase: input tax debited), other bills stay
// two entries, the stored voucher is the proposal, and a taxed invoice without a tax
// account setting is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/currency.h"
#include "platform/recordset.h"
#include "services/voucher.h"
#include "store/sqlite/book.h"
#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;

// A purchase invoice of 1000 plus 130 tax (id 3, unchecked) and a sales invoice without
// tax (id 4).
constexpr char kMoreInvoices[] = R"SQL(
INSERT INTO t_rp_invoice (FInvoiceID, FRP, FType, FNumber, FDate, FFincdate, FYear, FPeriod,
  FCustomer, FDepartment, FEmployee, FCurrencyID, FExchangeRate, FRPDate, FAmountFor, FAmount,
  FTaxFor, FTax, FAmountIncludeTaxFor, FAmountIncludeTax, FPreparer, FChecker, FStatus,
  FVoucherID, FExplanation) VALUES
  (3, 0, 3, 'CGFP000001', '2024-02-12', '2024-02-12', 2024, 2, 201, 0, 0, 1, 1,
   '2024-03-12', 10000000, 10000000, 1300000, 1300000, 11300000, 11300000, 1, 0, 0, 0, '采购'),
  (4, 1, 1, 'XSFP000004', '2024-03-09', '2024-03-09', 2024, 3, 101, 0, 0, 1, 1,
   '2024-03-09', 4000000, 4000000, 0, 0, 4000000, 4000000, 1, 0, 0, 0, '免税');
)SQL";

// "account number:debit:credit" per entry, amounts as "1234.5" text of Currency.
std::vector<std::string> EntriesOf(platform::Recordset& rows, Currency* debit, Currency* credit) {
  // Walks every row from the first and adds each debit and credit into the caller's totals, which
  // therefore must start at zero. For the sales invoice, 2260 debit against 2000 plus 260 credit
  // gives equal totals.
  std::vector<std::string> entries;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    const Currency d = rows.Field("FDebit").ToCurrency();
    const Currency c = rows.Field("FCredit").ToCurrency();
    *debit += d;
    *credit += c;
    entries.push_back(rows.Field("FAccountNumber").ToString() + ":" + d.ToString() + ":" +
                      c.ToString());
  }
  return entries;
}

// entries lists the expected rows in order. kMoreInvoices stores amounts as Currency's scaled
// integers, so 10000000 shows as 1000 and 1300000 as 130.
struct EntryCase {
  const char* name;
  bool arp;
  int16_t source_kind;
  int32_t bill_id;
  std::vector<std::string> entries;
};

// The fixture ledger with the invoices above, vouchers made from unchecked bills too.
class InvoiceLedger : public ::testing::Test {
 protected:
  // Adds purchase invoice 3 and untaxed sales invoice 4, then turns off both audit options so
  // vouchers can be made from unchecked bills such as invoice 3.
  void SetUp() override {
    fx.ledger->db().Exec(kMoreInvoices);
    fx.ledger->SetOption("FARVoucherNeedAudit", "0");
    fx.ledger->SetOption("FAPVoucherNeedAudit", "0");
  }
  // Built fresh for each test before SetUp runs, so SetUp's inserts never meet an earlier test's
  // data.
  FixtureLedger fx;
};

class VoucherEntries : public InvoiceLedger, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(VoucherEntries, ProposedBalancedAndStoredAsProposed) {
  const EntryCase& c = GetParam();
  VoucherBook book(fx.ledger);
  Currency debit;
  Currency credit;
  // Propose only returns the entries. Make stores a voucher and returns its id, and Read must give
  // back the same entries in the same order.
  auto proposal = book.Propose(c.arp, c.source_kind, c.bill_id);
  EXPECT_EQ(EntriesOf(*proposal, &debit, &credit), c.entries);
  EXPECT_EQ(debit, credit);

  const int32_t voucher = book.Make(c.arp, c.source_kind, c.bill_id, FixtureLedger::kManager);
  Currency stored_debit;
  Currency stored_credit;
  EXPECT_EQ(EntriesOf(*book.Read(voucher), &stored_debit, &stored_credit), c.entries);
  EXPECT_EQ(stored_debit, debit);
  // Check returns what it finds wrong in the ledger, so an empty result means the stored voucher
  // left it consistent.
  EXPECT_TRUE(fx.ledger->Check().empty());
}

// The purchase case debits cost 1000 and tax 130 and credits 1130 in total. Invoice 4 has zero
// tax, so its tax entry is left out and two entries remain.
INSTANTIATE_TEST_SUITE_P(
    ByBillKind, VoucherEntries,
    ::testing::Values(EntryCase{"SalesInvoiceCreditsRevenueAndOutputTax",
                                true,
                                services::kVoucherSourceInvoice,
                                FixtureLedger::kOpenInvoice,
                                {"1122:2260:0", "6051:0:2000", "222102:0:260"}},
                      EntryCase{"PurchaseInvoiceDebitsCostAndInputTax",
                                false,
                                services::kVoucherSourceInvoice,
                                3,
                                {"6711:1000:0", "222101:130:0", "2202:0:1130"}},
                      EntryCase{"UntaxedInvoiceLeavesTheTaxEntryOut",
                                true,
                                services::kVoucherSourceInvoice,
                                4,
                                {"1122:400:0", "6051:0:400"}},
                      EntryCase{"OtherBillStaysTwoEntries",
                                true,
                                services::kVoucherSourceOtherBill,
                                FixtureLedger::kCheckedBill,
                                {"1122:500:0", "6051:0:500"}},
                      EntryCase{"ReceiptDebitsMoneyAndDiscount",
                                true,
                                services::kVoucherSourceReceipt,
                                FixtureLedger::kStoredReceipt,
                                {"1002:990:0", "6603:10:0", "1122:0:1000"}},
                      EntryCase{"PaymentCreditsMoney",
                                false,
                                services::kVoucherSourceReceipt,
                                FixtureLedger::kPayment,
                                {"2202:500:0", "1002:0:500"}},
                      EntryCase{"PrepaymentReceived",
                                true,
                                services::kVoucherSourcePrepayment,
                                FixtureLedger::kCustomerPrepayment,
                                {"1002:300:0", "1122:0:300"}},
                      EntryCase{"RefundTurnsTheEntriesOver",
                                true,
                                services::kVoucherSourceRefund,
                                FixtureLedger::kRefund,
                                {"1002:0:200", "1122:200:0"}}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

struct MissingTaxCase {
  const char* name;
  bool arp;
  int32_t invoice_id;
  const char* section;
  const char* key;
};

class MissingTaxAccount : public InvoiceLedger,
                          public ::testing::WithParamInterface<MissingTaxCase> {};

TEST_P(MissingTaxAccount, TaxedInvoiceIsRefusedNamingTheSetting) {
  const MissingTaxCase& c = GetParam();
  // Empties the tax-account setting of the invoice's side. The refusal must quote the setting's
  // key in the corner quotes used by the ledger's messages.
  fx.ledger->SetProfile(c.section, c.key, "");
  VoucherBook book(fx.ledger);
  const std::string description =
      platform::testing_support::CatchComError([&] {
        book.Propose(c.arp, services::kVoucherSourceInvoice, c.invoice_id);
      }).description();
  EXPECT_NE(description.find(std::string("“") + c.key + "”"), std::string::npos) << description;
  // Make fails the same way, and no voucher is left behind.
  EXPECT_COM_ERROR(book.Make(c.arp, services::kVoucherSourceInvoice, c.invoice_id, 1),
                   kErrLedgerRule);
  // The count stays at the one voucher the fixture starts with.
  EXPECT_EQ(fx.ledger->Scalar("SELECT count(*) FROM t_voucher", {}).ToInt32(), 1)
      << "only the fixture's own voucher";
  // After the failed attempts, the FStatus bit with value 2 must still be clear on the invoice.
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT FStatus & 2 FROM t_rp_invoice WHERE FInvoiceID = ?", {c.invoice_id})
          .ToInt32(),
      0);
}

INSTANTIATE_TEST_SUITE_P(
    BySide, MissingTaxAccount,
    ::testing::Values(MissingTaxCase{"Sales", true, FixtureLedger::kOpenInvoice, "AR",
                                     "OutputTaxAccount"},
                      MissingTaxCase{"Purchase", false, 3, "AP", "InputTaxAccount"}),
    [](const ::testing::TestParamInfo<MissingTaxCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace pelmora::store
