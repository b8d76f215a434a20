// List-window actions: the check, uncheck, delete and view-voucher buttons of the host's lists
// of invoices and of other receivable/payable bills. The host hands over a Dictionary that
// describes the list, the pressed button and the selected row:
//   "m_ListID"  43 sales invoices, 42 purchase invoices, 2001 other receivable bills,
//               2002 other payable bills; 2011..2016 the receipt lists (below);
//   "ToolName"  the key of the pressed toolbar button;
//   "mrs"       the list's result set (Recordset), one record per displayed row, in order;
//   "Ldg"       the list's grid (a ListGrid below); its selection "Sel" has the row "Row".
// The answer is 0 when the action ran to its end or the user declined a confirmation, -1
// when it was refused (a message was shown) or failed (no message).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/dictionary.h"
#include "platform/object.h"
#include "services/services.h"

namespace pelmora::component {

// List ids sent by the host.
inline constexpr int32_t kListPurchaseInvoices = 42;
inline constexpr int32_t kListSalesInvoices = 43;
inline constexpr int32_t kListOtherReceivables = 2001;
inline constexpr int32_t kListOtherPayables = 2002;
// The desktop's receipt lists: receipts, payments, prepayments received and paid, refunds to
// customers and from suppliers. Their buttons are those of the other-bill lists.
inline constexpr int32_t kListReceipts = 2011;
inline constexpr int32_t kListPayments = 2012;
inline constexpr int32_t kListPrereceipts = 2013;
inline constexpr int32_t kListPrepayments = 2014;
inline constexpr int32_t kListReceiptRefunds = 2015;
inline constexpr int32_t kListPaymentRefunds = 2016;

// The grid's first data row; rows above it are headers.
inline constexpr int32_t kFirstListDataRow = 3;

// Bill status bits (`FStatus`, `Fstatus` on invoices) shared by every bill kind.
namespace bill_status {
inline constexpr int32_t kChecked = 1;
inline constexpr int32_t kVoucherMade = 2;
inline constexpr int32_t kWrittenOff = 4;
inline constexpr int32_t kBadDebt = 8;
}  // namespace bill_status

// The selection of a host list: the grid row the user selected (the first data row is 3).
class ListSelection : public platform::Object {
 public:
  virtual int32_t Row() const = 0;
};

// The host list's grid, as far as the list actions need it: only its selection object. The
// host's list grid is not a headless controls::Grid, so it reaches the component through
// this narrow interface; a host whose list is a controls::Grid wraps its active row.
class ListGrid : public platform::Object {
 public:
  // Never null for a list the user can press a button in; null is treated as an error.
  virtual std::shared_ptr<ListSelection> Sel() const = 0;
};

// A list grid whose selection is a fixed row: for hosts that know the selected row already,
// and for tests.
class FixedListGrid : public ListGrid {
 public:
  explicit FixedListGrid(int32_t row);
  std::shared_ptr<ListSelection> Sel() const override { return selection_; }

 private:
  std::shared_ptr<ListSelection> selection_;
};

// Carries out the pressed button of the list described by `objDct` (see the file comment).
//  - Check/uncheck ("BillCheck", "AdCheck" on invoice lists, "RPBillCheck", "RPAdCheck" on
//    other-bill lists; the names are interchangeable): an invoice from the business system
//    is refused; a checked invoice is unchecked after a confirmation whatever the button;
//    an other bill is unchecked exactly for "RPAdCheck". The work runs under the bill's
//    check or uncheck task. Success is shown as "该单据审核成功!" / "该单据反审核成功!".
//  - Delete ("Delete", "RPDelete"): refused for a bill from the business system (invoices
//    with Fz7Import 1) and for a bill checked, with a voucher, written off or a bad debt
//    (tested in that order); otherwise confirmed, then deleted under its delete task.
//  - Receipt lists take the other-bill buttons: "RPAdCheck" unchecks, after refusing a bill
//    with a voucher, written off, a bad debt or made by another process of the ledger, and a
//    confirmation; a delete is refused as an other bill's and for a bill made elsewhere, and
//    the ledger gives the settled bills their open balances back with it.
//  - View voucher ("ViewVoucher", "RPViewVoucher"): shows the bill's voucher when it has one.
//  - Any other button: nothing, answer 0.
// A task refused because another workstation holds the bill is a refusal with a message: the
// task control's reason (who holds the bill, where) is shown and the answer is -1.
// Every error (a service raising, a task refused without a reason, a missing key, a selected
// row outside the result set, a list id the host does not send) answers -1 with no message
// of its own; a task registered by the action is released first. The host's list is not
// refreshed.
int16_t Z7ListInPut(services::Services& services, const platform::DictionaryPtr& objDct);

// As Z7ListInPut, but an error of the action is raised to the caller (after the task the
// action held was released) instead of answering -1: a host that tells the user why its
// button did nothing (a bill another workstation holds, a checked bill with a voucher) calls
// this one.
int16_t RunListButton(services::Services& services, const platform::DictionaryPtr& objDct);

}  // namespace pelmora::component
