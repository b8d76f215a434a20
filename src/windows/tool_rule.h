// ToolRule: one cell of a window's tool-state table, the table its UpdateMenu reads to set
// each tool from the state of the bill shown. A window keeps its own table (one row per tool,
// one column per state of its bill, written with designated initialisers); the rules and what
// they depend on are shared here, so every window reads its cells the same way.
#pragma once

#include <optional>

namespace pelmora::windows {

enum class ToolRule {
  kOn,
  kOff,
  kLedger,                // on when the session belongs to the receivable or payable ledger
  kLedgerUnlessChecking,  // kLedger, and off while vouchers are made only of checked bills
  kKeep,                  // left as it is (other commands or fields switch it)
};

// What the rules depend on; read once per UpdateMenu. A fact that cannot be read is false.
struct ToolRuleFacts {
  bool ledger = false;               // the session's subsystem is "ar" or "ap"
  bool vouchers_need_check = false;  // ledger option FARVoucherNeedAudit / FAPVoucherNeedAudit
};

// Whether the rule enables its tool; nullopt for kKeep.
constexpr std::optional<bool> ToolEnabledBy(ToolRule rule, const ToolRuleFacts& facts) {
  switch (rule) {
    case ToolRule::kOn:
      return true;
    case ToolRule::kOff:
      return false;
    case ToolRule::kLedger:
      return facts.ledger;
    case ToolRule::kLedgerUnlessChecking:
      return facts.ledger && !facts.vouchers_need_check;
    case ToolRule::kKeep:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace pelmora::windows
