// The commands of a ledger list as data: the caption on the list's toolbar, the entry in the
// main window's 单据 menu with its access key, the keys that run it and where they work, and
// whether it acts on the selected row. The toolbar, the menu and the list's context menu
// show the same action, so a command is enabled, and reached by its keys, the same way
// everywhere.
#pragma once

#include <span>
#include <string_view>

namespace pelmora::app {

// The tools of a list, by what they do.
enum class ListCommand {
  kNew,
  kNewTax,
  kNewAgricultural,  // purchase invoice lists: an agricultural-product tax invoice
  kNewFreight,       // purchase invoice lists: a freight invoice
  kOpen,
  kCheck,
  kUncheck,
  kDelete,
  kVoucher,
  kRefresh,
  kPrint,  // the list as shown, in the print preview
};

// Where a command's keys work: anywhere in the main window, or only while the list's table
// has the focus (in the search box Enter searches and Del edits the text).
enum class KeyScope { kWindow, kTable };

struct ListCommandDef {
  ListCommand command;
  std::string_view caption;    // on the list's toolbar
  std::string_view menu_text;  // in the menus, with its access key
  std::string_view keys;       // key names as Qt writes them, "; " between two keys
  KeyScope scope;
  bool needs_row;  // acts on the selected bill (else on the list)
};

// Every command, in toolbar order.
std::span<const ListCommandDef> ListCommands();
const ListCommandDef& CommandDef(ListCommand command);

}  // namespace pelmora::app
