// EditLock: the one network task a bill window holds (see edit_lock.h).
#include "windows/edit_lock.h"

#include "platform/com_error.h"

namespace pelmora::windows {

EditLock::~EditLock() { Release(); }

void EditLock::Take(bool arp, session::TaskOp op, std::optional<int32_t> bill_id) {
  Release();
  handle_ = session::RegisterTaskFor(services_, arp, op, bill_id);
}

void EditLock::Exchange(bool arp, session::TaskOp op, std::optional<int32_t> bill_id) {
  const int32_t granted = session::RegisterTaskFor(services_, arp, op, bill_id);
  Release();
  handle_ = granted;
}

void EditLock::Release() {
  if (handle_ <= 0) return;
  const int32_t handle = handle_;
  handle_ = 0;
  try {
    session::ReleaseTask(services_, handle);
  } catch (const platform::ComError&) {
    // The login object could not take it back; the task ends with the session.
  }
}

}  // namespace pelmora::windows
