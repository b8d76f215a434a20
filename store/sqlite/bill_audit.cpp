// lgsarBill.RPAudit: checking (auditing) and unchecking invoices, other bills and receipt
// bills. Which table each audit object type names is a table; the rules are one for all.
#include <string>

#include "platform/clock.h"
#include "services/lgsar_bill.h"
#include "store/sqlite/posting.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

using platform::Variant;

// Name under which every refusal in this file is raised, both through Fail and through WithSource.
constexpr char kSource[] = "lgsarBill.RPAudit";

// What one audit object type resolves to: the table and key column holding the bill, the FRP side
// the stored row must match, the noun used in messages, whether the table has an FImport column,
// and the FChecker value written back on uncheck.
struct AuditTarget {
  const char* table;
  const char* key;
  int rp;  // the side the bill must be on
  const char* noun;
  bool has_import;        // the table records bills that came from the business system
  int unchecked_checker;  // the checker value of an unchecked bill
};

// Sales and purchase invoices share t_rp_invoice and differ only in rp (1 or 0), so `arp` is
// ignored for them. Other bills and receipt bills take their side from `arp`. Any other object
// type fails here.
AuditTarget TargetOf(int16_t object_type, bool arp) {
  switch (object_type) {
    case services::kAuditSalesInvoice:
      return {"t_rp_invoice", "FInvoiceID", 1, kThisInvoice, true, -2};
    case services::kAuditPurchaseInvoice:
      return {"t_rp_invoice", "FInvoiceID", 0, kThisInvoice, true, -2};
    case services::kAuditOtherBill:
      return {"t_rp_bill", "FBillID", arp ? 1 : 0, kThisBill, false, 0};
    case services::kAuditReceiveBill:
      return {"t_rp_receive", "FBillID", arp ? 1 : 0, kThisBill, false, 0};
    default:
      Fail(kSource,
           "Audit object type " + std::to_string(object_type) + " is not known (3, 4, 6 or 7)");
  }
}

// Status bits that stop an uncheck, tested in this order.
struct UncheckStop {
  int bit;
  const char* state;
};
// Checked in array order after bit 1, so the first set bit decides the message. For example,
// status 7 (checked, vouchered, written off) is refused for its voucher bit 2 before bit 4 is
// looked at.
constexpr UncheckStop kUncheckStops[] = {{2, "已生成凭证"}, {4, "已经核销"}, {8, "已经成为坏账"}};

class RPAuditImpl : public services::RPAudit {
 public:
  explicit RPAuditImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // Reading, checking and updating happen in one Transaction, and the single UPDATE runs only
  // after every check has passed. The method answers true.
  Variant CheckBill(const std::string&, int16_t object_type, int32_t bill_id, int32_t user_id,
                    bool arp, bool uncheck, std::optional<bool> imported) override {
    const AuditTarget target = TargetOf(object_type, arp);
    return WithSource(kSource, [&]() -> Variant {
      Transaction unit(ledger_->db());
      // Tables without FImport select the literal 0 in its place, so the third column always
      // exists. Its name differs between tables, which is why it is read by position at
      // Columns()[2] below.
      const std::string read = std::string("SELECT FStatus, FRP, ") +
                               (target.has_import ? "FImport" : "0") + " FROM " + target.table +
                               " WHERE " + target.key + " = ?";
      auto row = ledger_->Query(read, {bill_id});
      const std::string noun = target.noun;
      // A missing row and a row on the wrong side give the same message, so a bill id from the
      // other side is treated as gone.
      if (row->RecordCount() == 0 || row->Field("FRP").ToInt32() != target.rp) {
        Fail(kSource, noun + "可能已被其他用户删除,请刷新列表!");
      }
      const int status = row->Field("FStatus").ToInt32();
      // An `imported` flag from the caller, or a non-zero stored FImport, refuses both check and
      // uncheck with the business-system message.
      if ((imported && *imported) || row->Field(row->Columns()[2]).ToInt32() != 0) {
        Fail(kSource, uncheck ? "请在业务系统处理该发票!" : "请在业务系统审核该发票!");
      }
      if (!uncheck) {
        // Bit 1 of FStatus is the checked bit. The checking user must also exist in t_user with
        // FDeleted = 0.
        if (status & 1) Fail(kSource, noun + "已经审核,不能再次审核!");
        if (ledger_->Scalar("SELECT 1 FROM t_user WHERE FUserID = ? AND FDeleted = 0", {user_id})
                .IsEmpty()) {
          Fail(kSource, "审核人(用户" + std::to_string(user_id) + ")不是本账套的用户,请重新登录!");
        }
        // OR-ing in bit 1 leaves the other status bits as they are, and the check date is stored
        // as today's ISO text.
        ledger_->Run(std::string("UPDATE ") + target.table +
                         " SET FStatus = FStatus | 1, FChecker = ?, FCheckDate = ? WHERE " +
                         target.key + " = ?",
                     {user_id, platform::SystemClock().Today().ToIso(), bill_id});
      } else {
        if (!(status & 1)) Fail(kSource, noun + "尚未审核,不能取消审核!");
        for (const UncheckStop& stop : kUncheckStops) {
          if (status & stop.bit) Fail(kSource, noun + stop.state + ",不能取消审核!");
        }
        // Only bit 1 is cleared. FChecker is reset to the type's unchecked value (-2 for invoices,
        // 0 for others) and FCheckDate is set to NULL.
        ledger_->Run(std::string("UPDATE ") + target.table +
                         " SET FStatus = FStatus & ~1, FChecker = ?, FCheckDate = NULL WHERE " +
                         target.key + " = ?",
                     {target.unchecked_checker, bill_id});
      }
      // Reached only when every check above has passed.
      unit.Commit();
      return true;
    });
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

platform::ObjectPtr MakeRPAudit(LedgerPtr ledger) {
  return std::make_shared<RPAuditImpl>(std::move(ledger));
}

}  // namespace pelmora::store
