// Receipt, payment, prepayment and refund bills (t_rp_receive with its settlement and exchange
// rows). Their save comes with the receipt window; it will post through the shared module
// (posting.h) like the other bill: facts and period read in its BillPosting, the contact
// journal row of type 6, 16 or 5, and the number of rule 24/25/26 (44/45/46) committed with it.
#include "store/sqlite/bill_kinds.h"

namespace pelmora::store {

int32_t SaveReceiptBill(Ledger&, const std::string&, platform::DictionaryPtr&, platform::VectorPtr&,
                        platform::VectorPtr&, platform::DictionaryPtr&) {
  Fail(kBillUpdateSource, "本版本的账套还不能保存收款单和付款单!");
}

}  // namespace pelmora::store
