// Receipt, payment, prepayment and refund bills after their save (receipt_save.cpp): deleting
// one, and writing off its settlement lines (the lgsarCheck.NewBillCheck service).
//
// Delete follows the rules of the other bills: a checked bill, one with a voucher, written
// off or a bad debt is refused, and so is one another business made; the settled bills get
// back what the lines took, in the same unit of work.
//
// Write-off confirms the lines of a receipt waiting for it (FCheckType 3): the receipt's own
// open amount goes down by what its lines settled (settled amount plus discount, in the
// receipt's currency, which is the settled bills' currency), it is marked written off (status
// bit 4, FCheckType 1), and its contact journal row follows. The settled bills' balances went
// down when the receipt was saved.
#include <string>

#include "services/lgsar_check.h"
#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/posting.h"
#include "store/sqlite/service_factories.h"
#include "store/sqlite/settlement.h"

namespace pelmora::store {

namespace {

using platform::Currency;

constexpr char kCheckSource[] = "lgsarCheck.NewBillCheck";
constexpr int kCheckTypeWaiting = 3;
constexpr int kCheckTypeWrittenOff = 1;

int ContactTypeOfPre(int pre) { return pre == 1 ? 16 : pre == -1 ? 5 : 6; }

void WriteOff(Ledger& ledger, int32_t bill_id, bool arp) {
  Currency remain_for, remain, amount_for;
  int pre = 0;
  {
    CachedStatement read = ledger.db().Cached(
        "SELECT FRP, FStatus, FCheckType, FRemainAmountFor, FRemainAmount, FPre, FAmountFor "
        "FROM t_rp_receive WHERE FBillID = ?");
    read->Bind(1, bill_id);
    if (!read->Step() || read->Int32(0) != (arp ? 1 : 0)) {
      Fail(kCheckSource, "该单据可能已被其他用户删除,请刷新列表!");
    }
    if (read->Int32(1) & 4 || read->Int32(2) == kCheckTypeWrittenOff) {
      Fail(kCheckSource, "该单据已经核销,不能再次核销!");
    }
    if (read->Int32(2) != kCheckTypeWaiting) Fail(kCheckSource, "该单据没有要核销的结算记录!");
    remain_for = read->Value(3).ToCurrency();
    remain = read->Value(4).ToCurrency();
    pre = read->Int32(5);
    amount_for = read->Value(6).ToCurrency();
  }
  Currency settled_for, settled_local;
  {
    Statement sums(ledger.db(),
                   "SELECT coalesce(sum(FSettleAmountFor + FDiscountFor), 0), "
                   "coalesce(sum(FSettleAmount + FDiscount), 0) FROM t_rp_receive_settle WHERE "
                   "FBillID = ?");
    sums.BindInt64(1, bill_id);
    sums.TreatAsMoney(0);  // sums of money columns have no declared type
    sums.TreatAsMoney(1);
    sums.Step();
    settled_for = sums.Value(0).ToCurrency();
    settled_local = sums.Value(1).ToCurrency();
  }
  if (settled_for == Currency()) Fail(kCheckSource, "该单据没有要核销的结算记录!");
  if (settled_for == remain_for || settled_for == amount_for) settled_local = remain;
  if (settled_for > remain_for) settled_for = remain_for;
  const Currency left_for = remain_for - settled_for;
  const Currency left = left_for == Currency() ? Currency() : remain - settled_local;
  ledger.Run(
      "UPDATE t_rp_receive SET FRemainAmountFor = ?, FRemainAmount = ?, FCheckType = ?, "
      "FStatus = FStatus | 4 WHERE FBillID = ?",
      {left_for, left, kCheckTypeWrittenOff, bill_id});
  ledger.Run(
      "UPDATE t_rp_contact SET FRemainAmountFor = ?, FRemainAmount = ? WHERE FType = ? AND "
      "FBillID = ?",
      {left_for, left, ContactTypeOfPre(pre), bill_id});
  ledger.Run("UPDATE t_rp_receive_settle SET FCheckType = ? WHERE FBillID = ?",
             {kCheckTypeWrittenOff, bill_id});
}

class NewBillCheckImpl : public services::NewBillCheck {
 public:
  explicit NewBillCheckImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // Each entry names a receipt bill (FReceiveBillID); all are written off together or none.
  platform::Variant savecheck(const std::string&, platform::VectorPtr& checks, int16_t, bool arp,
                              int16_t check_type) override {
    if (check_type != kCheckTypeWaiting) {
      Fail(kCheckSource, "核销方式" + std::to_string(check_type) + "不是收付款单的核销方式(3)");
    }
    if (!checks || checks->Count() == 0) Fail(kCheckSource, "没有要核销的单据");
    return WithSource(kCheckSource, [&] {
      Transaction unit(ledger_->db());
      for (size_t i = 1; i <= checks->Count(); ++i) {
        auto entry = checks->Item(i).As<platform::Dictionary>();
        if (!entry || !entry->Exists("FReceiveBillID")) Fail(kCheckSource, "核销数据有错.");
        WriteOff(*ledger_, entry->GetValue("FReceiveBillID").ToInt32(), arp);
      }
      unit.Commit();
      return platform::Variant(true);
    });
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

void DeleteReceiptBill(Ledger& ledger, int32_t bill_id, bool arp) {
  WithSource(kBillUpdateSource, [&] {
    Transaction unit(ledger.db());
    int pre = 0;
    {
      CachedStatement old = ledger.db().Cached(
          "SELECT FStatus, FSource, FPre FROM t_rp_receive WHERE FBillID = ? AND FRP = ?");
      old->Bind(1, bill_id).Bind(2, arp ? 1 : 0);
      if (!old->Step()) Fail(kBillUpdateSource, "该单据可能已被其他用户删除,请刷新列表!");
      RefuseByStatus(kBillUpdateSource, old->Int32(0), kThisBill, "删除");
      if (old->Int32(1) != 0) Fail(kBillUpdateSource, "该单据由其他业务生成,不能删除!");
      pre = old->Int32(2);
    }
    GiveBackLinesOf(ledger, bill_id);
    ledger.Run("DELETE FROM t_rp_contact WHERE FType = ? AND FBillID = ?",
               {ContactTypeOfPre(pre), bill_id});
    ledger.Run("DELETE FROM t_attachment WHERE FScreenID = 2901 AND FBillID = ?", {bill_id});
    ledger.Run("DELETE FROM t_rp_receive_checkitem WHERE FBillID = ?", {bill_id});
    ledger.Run("DELETE FROM t_rp_receive_settle WHERE FBillID = ?", {bill_id});
    ledger.Run("DELETE FROM t_rp_receive_exchange WHERE FBillID = ?", {bill_id});
    ledger.Run("DELETE FROM t_rp_receive WHERE FBillID = ?", {bill_id});
    unit.Commit();
  });
}

platform::ObjectPtr MakeNewBillCheck(LedgerPtr ledger) {
  return std::make_shared<NewBillCheckImpl>(std::move(ledger));
}

}  // namespace pelmora::store
