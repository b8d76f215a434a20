// The list commands' table.
#include "app/list_commands.h"

#include <cstddef>
#include <iterator>

namespace pelmora::app {

namespace {

// Function keys for the commands that act on a bill (a search box takes Ctrl+letter keys
// for its own editing); Enter opens and Del deletes only in the table itself.
constexpr ListCommandDef kCommands[] = {
    {ListCommand::kNew, "新增", "新增(&N)", "Ins; Ctrl+N", KeyScope::kWindow, false},
    {ListCommand::kNewTax, "新增专用发票", "新增专用发票(&T)", "Ctrl+Shift+N", KeyScope::kWindow,
     false},
    {ListCommand::kNewAgricultural, "新增农林计税发票", "新增农林计税发票(&G)", "Ctrl+Shift+G",
     KeyScope::kWindow, false},
    {ListCommand::kNewFreight, "新增运费发票", "新增运费发票(&Y)", "Ctrl+Shift+Y",
     KeyScope::kWindow, false},
    {ListCommand::kOpen, "修改", "修改(&O)", "Return; Enter", KeyScope::kTable, true},
    {ListCommand::kCheck, "审核", "审核(&C)", "F9", KeyScope::kWindow, true},
    {ListCommand::kUncheck, "反审核", "反审核(&U)", "Shift+F9", KeyScope::kWindow, true},
    {ListCommand::kDelete, "删除", "删除(&D)", "Del", KeyScope::kTable, true},
    {ListCommand::kVoucher, "查看凭证", "查看凭证(&V)", "F8", KeyScope::kWindow, true},
    {ListCommand::kRefresh, "刷新", "刷新(&R)", "F5", KeyScope::kWindow, false},
    {ListCommand::kPrint, "打印", "打印(&P)", "Ctrl+P", KeyScope::kWindow, false},
};

// CommandDef reads the row of a command by its value.
constexpr bool InCommandOrder() {
  for (size_t i = 0; i < std::size(kCommands); ++i) {
    if (static_cast<size_t>(kCommands[i].command) != i) return false;
  }
  return std::size(kCommands) == static_cast<size_t>(ListCommand::kPrint) + 1;
}
static_assert(InCommandOrder(), "one row per command, in the order of ListCommand");

}  // namespace

std::span<const ListCommandDef> ListCommands() { return kCommands; }

const ListCommandDef& CommandDef(ListCommand command) {
  return kCommands[static_cast<size_t>(command)];
}

}  // namespace pelmora::app
