// The host's list filters: the refresh clauses Bill::Show answers are read strictly, and the
// list query binds every value, so neither typed text nor an unexpected answer reaches SQL.
#include "app/ledger_lists.h"

#include <gtest/gtest.h>

#include <QKeySequence>
#include <set>

#include "app/list_commands.h"
#include "frontend/qt/qt_text.h"

#include "platform/com_error.h"

namespace pelmora::app {
namespace {

// One answer to check: the list it is read for, the clause text as answered, and the id expected
// from it.
struct RefreshCase {
  const char* name;
  const char* list;
  const char* answer;
  int32_t id;  // 0: the answer is refused
};

class RefreshFilterTest : public ::testing::TestWithParam<RefreshCase> {};

// A refused answer must throw ComError and leave refresh_from_ids empty. An accepted one must
// store exactly its id, and the query built from the filter must carry it as a placeholder, not as
// text. For example, " or r.fbillid>=42" on other-receivables gives {42}, and the SQL has ">= ?"
// but no "42".
TEST_P(RefreshFilterTest, ReadsOnlyTheClauseOfItsList) {
  const RefreshCase& c = GetParam();
  const ListDef* list = FindList(c.list);
  ASSERT_NE(list, nullptr);
  ListFilter filter;
  if (c.id == 0) {
    EXPECT_THROW(filter.AppendRefresh(*list, c.answer), platform::ComError);
    // Checked after the throw, so a refused answer leaves no half-read id behind in the filter.
    EXPECT_TRUE(filter.refresh_from_ids.empty());
    return;
  }
  filter.AppendRefresh(*list, c.answer);
  EXPECT_EQ(filter.refresh_from_ids, std::vector<int32_t>{c.id});
  const ListQuery q = BuildListQuery(*list, filter);
  EXPECT_NE(q.sql.find(">= ?"), std::string::npos);
  // The id's digits are absent from the SQL, so the number went into the bound parameters rather
  // than the statement text.
  EXPECT_EQ(q.sql.find(std::to_string(c.id)), std::string::npos);
}

// The other-bill lists and prereceipts read the r.fbillid form, and the invoice lists read the
// a.FInvoiceID form, with spacing and case free. Each form is refused on the other kind of list.
// Trailing text, missing digits, a minus sign or another field is refused too.
INSTANTIATE_TEST_SUITE_P(
    Answers, RefreshFilterTest,
    ::testing::Values(
        RefreshCase{"other_bill", "other-receivables", " or r.fbillid>=42", 42},
        RefreshCase{"other_bill_spacing_and_case", "other-payables", "  OR  r.FBillID >= 7 ", 7},
        RefreshCase{"receipt_bill", "prereceipts", " or r.fbillid>=3", 3},
        RefreshCase{"invoice", "sales-invoices", " or ( a.FImport=0 and a.FInvoiceID>=15)", 15},
        RefreshCase{"invoice_clause_on_an_other_bill_list", "other-receivables",
                    " or ( a.FImport=0 and a.FInvoiceID>=15)", 0},
        RefreshCase{"other_clause_on_an_invoice_list", "purchase-invoices", " or r.fbillid>=4", 0},
        RefreshCase{"sql_after_the_id", "other-receivables",
                    " or r.fbillid>=1; DROP TABLE t_rp_bill", 0},
        RefreshCase{"no_digits", "other-receivables", " or r.fbillid>=", 0},
        RefreshCase{"negative", "other-receivables", " or r.fbillid>=-1", 0},
        RefreshCase{"another_field", "other-receivables", " or r.FStatus>=0", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty answer adds no id. The typed number filter holds a quote and "1=1", which must end up
// as the second of the two bound parameters, unchanged, and never in the SQL.
TEST(ListQueryTest, EmptyAnswerAddsNothingAndTypedNumbersAreBound) {
  const ListDef& list = *FindList("other-receivables");
  ListFilter filter;
  filter.AppendRefresh(list, "");
  EXPECT_TRUE(filter.refresh_from_ids.empty());
  filter.number_contains = "x' OR 1=1 --";
  const ListQuery q = BuildListQuery(list, filter);
  EXPECT_EQ(q.sql.find("1=1"), std::string::npos);
  ASSERT_EQ(q.params.size(), 2u);
  EXPECT_EQ(q.params[1].ToString(), "x' OR 1=1 --");
}

// Describe gives the list's own base condition followed by its refresh clause. For example,
// sales-invoices gives "a.FRP=1" plus the invoice clause, and a filter with no refresh gives only
// the base, as for payment-refunds.
TEST(ListQueryTest, DescribeGivesTheListsFilterWithItsRefreshClauses) {
  const ListDef& invoices = *FindList("sales-invoices");
  ListFilter filter;
  filter.AppendRefresh(invoices, " or ( a.FImport=0 and a.FInvoiceID>=9)");
  EXPECT_EQ(filter.Describe(invoices), "a.FRP=1 or ( a.FImport=0 and a.FInvoiceID>=9)");
  const ListDef& refunds = *FindList("payment-refunds");
  EXPECT_EQ(ListFilter().Describe(refunds), "r.FRP=0 and r.FPre=-1");
}

// Invoice type numbers map to window kinds; types 1 and 2 share "Invoice".
TEST(ListQueryTest, InvoiceTypesOpenTheirWindowKind) {
  EXPECT_EQ(InvoiceKindOf(1), "Invoice");
  EXPECT_EQ(InvoiceKindOf(2), "Invoice");
  EXPECT_EQ(InvoiceKindOf(4), "InvoiceTax");
  EXPECT_EQ(InvoiceKindOf(5), "InvoiceNL");
  EXPECT_EQ(InvoiceKindOf(8), "InvoiceYF");
}

// A key given twice would be ambiguous: Qt then runs neither command.
TEST(ListCommandsTest, EveryCommandHasKeysAndNoTwoShareOne) {
  std::set<QString> seen;
  for (const ListCommandDef& def : ListCommands()) {
    // Looking up the command must return this very entry, so no two entries share a command value.
    EXPECT_EQ(&CommandDef(def.command), &def);
    const QList<QKeySequence> keys =
        QKeySequence::listFromString(frontend::Q(def.keys), QKeySequence::PortableText);
    EXPECT_FALSE(keys.isEmpty()) << def.caption;
    for (const QKeySequence& key : keys) {
      EXPECT_FALSE(key.isEmpty()) << def.caption << ": " << def.keys;
      // The set compares keys by their text, so a key repeated within one command or across two
      // commands fails here.
      EXPECT_TRUE(seen.insert(key.toString()).second) << def.caption << ": " << def.keys;
    }
  }
}

}  // namespace
}  // namespace pelmora::app
