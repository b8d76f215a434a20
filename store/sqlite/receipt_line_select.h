// The select of a stored receipt bill's settlement lines, each with its settled bill's open
// balance as it was before the receipt took from it and the names of its two currencies. The
// bill service answers it; the opening benchmark runs the same text against it.
#pragma once

namespace pelmora::store {

inline constexpr char kReceiptLineSelect[] =
    "SELECT coalesce(c.FRemainAmountFor + s.FCheckAmountFor, s.FRemainAmountFor) AS "
    "FRemainAmountFor, coalesce(c.FRemainAmount + s.FCheckAmount, s.FRemainAmount) AS "
    "FRemainAmount, s.FBillID, s.FEntryID, "
    "s.FType, s.FID, s.FNumber, s.FCurrencyID, s.FExchangeRate, s.FDate, s.FContractNo, "
    "s.FReceiveCyID, coalesce(rc.FName, '') AS FReceiveCyName, s.FReceiveAmountFor, "
    "s.FReceiveAmount, s.FReceiveExchangeRate, s.FSettleCyID, coalesce(sc.FName, '') AS "
    "FSettleCyName, s.FSettleAmountFor, s.FSettleAmount, s.FSettleExchangeRate, "
    "s.FDiscountFor, s.FDiscount, s.FCheckAmountFor, s.FCheckAmount, s.FBillCheckType, "
    "s.FCheckType, s.FInvoiceID, s.FZ7Import, s.FIsInit "
    "FROM t_rp_receive_settle s LEFT JOIN t_rp_contact c ON c.FType = CASE WHEN s.FType "
    "IN (3, 4, 13, 14) THEN 1 ELSE 3 END AND c.FBillID = s.FID "
    "LEFT JOIN t_currency rc ON rc.FCurrencyID = s.FReceiveCyID "
    "LEFT JOIN t_currency sc ON sc.FCurrencyID = s.FSettleCyID "
    "WHERE s.FBillID = ? ORDER BY s.FEntryID";

}  // namespace pelmora::store
