// BillWindow: what every bill-entry window is to Show. A window is a Form with plain
// properties: setting one only stores the value. Show creates the window (its own defaults
// apply), sets the properties, and only then loads and shows it, so the window's loading code
// sees the values Show set. NewFilter is read after the window has closed.
#pragma once

#include <string>

#include "controls/form.h"
#include "platform/ui_host.h"
#include "services/services.h"

namespace pelmora::windows {

class BillWindow : public controls::Form {
 public:
  ~BillWindow() override;

  // Direction: true = receivable side, false = payable side.
  bool arp = true;
  // View-only request: only "Exit" and "Voucher" act.
  bool OnlyView = false;
  // Refresh filter for the calling list; set by the first save of a new bill.
  std::string NewFilter;

  // Loads the window (its Load runs now) and, while it stays open, shows it modally.
  // Returns when the window has closed.
  void ShowModal(platform::UiHost& ui);

 protected:
  BillWindow(services::Services& services, std::string name);
  // The window's loading: runs once the properties are set.
  virtual void OnLoad() = 0;

  services::Services& services_;
};

}  // namespace pelmora::windows
