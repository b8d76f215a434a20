// The tool table of the two window families (see tool_table.h).
#include "windows/tool_table.h"

#include <array>

#include "controls/text_util.h"

namespace pelmora::windows {

namespace {

using P = BillPresence;
using C = ToolCommand;

constexpr std::array<ToolRow, 23> kTools = {{
    {tool::kNew, "新增", "新增单据", "新增", P::kAll, true, C::kNew, C::kNew},
    {tool::kCopy, "复制", "复制", "复制", P::kAll, true, C::kCopy, C::kCopy},
    {tool::kSave, "存盘", "存盘", "存盘", P::kAll, true, C::kSave, C::kSave},
    // The receipt window deletes its stored bill (the other bill is deleted from its list).
    {tool::kDelete, "删除", "删除", "删除", P::kReceiptOnly, true, C::kDelete, C::kDelete},
    {tool::kRefresh, "刷新", "刷新记录", "刷新", P::kAll, true, C::kRefresh, C::kRefresh},
    {tool::kPrint, "打印", "打印", "打印", P::kAll, true, C::kPrint, C::kPrint},
    {tool::kPrintPreview, "预览", "打印预览", "打印预览", P::kAll, true, C::kPrintPreview,
     C::kPrintPreview},
    {tool::kFirst, "首条", "第一张单据", "首条", P::kAll, true, C::kStep, C::kStep},
    {tool::kPrevious, "前条", "前张单据", "前条", P::kAll, true, C::kStep, C::kStep},
    {tool::kNext, "后条", "后张单据", "后条", P::kAll, true, C::kStep, C::kStep},
    {tool::kLast, "末条", "末张单据", "末条", P::kAll, true, C::kStep, C::kStep},
    {tool::kInsertRecord, "插入", "插入分录", "插入分录", P::kReceiptOnly, true, C::kInsertRecord,
     C::kInsertRecord},
    {tool::kDeleteRecord, "删除", "删除分录", "删除分录", P::kReceiptOnly, true, C::kDeleteRecord,
     C::kDeleteRecord},
    {tool::kCode, "代码", "代码", "查找代码", P::kAll, true, C::kLookup, C::kLookup},
    {tool::kHotTrace, "列表", "自动列表", "自动列表", P::kAll, true, C::kHotTrace, C::kHotTrace},
    {tool::kAutoCalc, "公式", "使用公式计算", "使用公式计算", P::kNone, true, C::kNone,
     C::kAutoCalc},
    {tool::kNegativeRed, "红字", "负数红字", "负数红字", P::kNone, true, C::kNone, C::kNegativeRed},
    {tool::kAccessory, "附件", "附件管理", "附件管理", P::kAll, true, C::kAttachments,
     C::kAttachments},
    {tool::kCheck, "审核", "审核", "审核", P::kAll, true, C::kCheck, C::kCheck},
    {tool::kUncheck, "反审核", "反审核", "", P::kReceiptOnly, false, C::kUncheck, C::kNone},
    {tool::kVoucher, "凭证", "凭证", "凭证", P::kAll, true, C::kVoucher, C::kVoucher},
    {tool::kHeXiao, "核销", "核销", "", P::kReceiptOnly, false, C::kWriteOff, C::kNone},
    {tool::kExit, "关闭", "关闭", "关闭", P::kAll, true, C::kExit, C::kExit},
}};

constexpr std::array<MenuRow, 2> kInvoiceMenu = {{
    {tool::kNote, "套打(&N)"},
    {tool::kOption, "选项(&O)..."},
}};

}  // namespace

std::span<const ToolRow> ToolTable() { return kTools; }

std::span<const MenuRow> InvoiceMenuTable() { return kInvoiceMenu; }

const ToolRow* FindToolRow(std::string_view key) {
  for (const ToolRow& row : ToolTable()) {
    if (controls::text::EqualsIgnoreCase(row.key, key)) return &row;
  }
  return nullptr;
}

ToolCommand CommandOf(WindowFamily family, std::string_view key) {
  const ToolRow* row = FindToolRow(key);
  if (row == nullptr) return ToolCommand::kNone;
  switch (family) {
    case WindowFamily::kBill:
      return row->bill_command;
    case WindowFamily::kInvoice:
      return row->invoice_command;
  }
  return ToolCommand::kNone;
}

std::string_view ButtonBandOf(WindowFamily family) {
  switch (family) {
    case WindowFamily::kBill:
      return kBillButtonBand;
    case WindowFamily::kInvoice:
      return kInvoiceButtonBand;
  }
  return kBillButtonBand;
}

bool CarriesTool(const ToolRow& row, WindowFamily family, bool receipt) {
  switch (family) {
    case WindowFamily::kBill:
      switch (row.bill) {
        case BillPresence::kNone:
          return false;
        case BillPresence::kAll:
          return true;
        case BillPresence::kReceiptOnly:
          return receipt;
      }
      return false;
    case WindowFamily::kInvoice:
      return row.invoice;
  }
  return false;
}

void BuildToolbar(controls::Toolbar& toolbar, WindowFamily family, bool receipt) {
  const std::string_view band = ButtonBandOf(family);
  toolbar.AddBand(band);
  for (const ToolRow& row : ToolTable()) {
    if (!CarriesTool(row, family, receipt)) continue;
    std::string_view tooltip =
        family == WindowFamily::kBill ? row.bill_tooltip : row.invoice_tooltip;
    toolbar.AddTool(band, row.key, row.caption, tooltip);
  }
  // "Code" also stands on the pop-up band "View"; it is one tool on both bands.
  toolbar.AddTool(kViewBand, tool::kCode);
  toolbar.Band(kViewBand).SetVisible(false);
  if (family == WindowFamily::kInvoice) {
    for (const MenuRow& entry : InvoiceMenuTable()) {
      toolbar.AddTool(kMenuBand, entry.key, entry.caption, "");
    }
  }
}

}  // namespace pelmora::windows
