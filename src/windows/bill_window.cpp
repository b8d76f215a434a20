#include "windows/bill_window.h"

namespace pelmora::windows {

BillWindow::BillWindow(services::Services& services, std::string name)
    : controls::Form(std::move(name)), services_(services) {
  form_events().load = [this] { OnLoad(); };
}

BillWindow::~BillWindow() = default;

void BillWindow::ShowModal(platform::UiHost& ui) {
  Load();
  if (IsOpen()) ui.RunModal(*this);
}

}  // namespace pelmora::windows
