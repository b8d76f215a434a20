// Workstations as processes: a shared ledger and a start line for the children.
#include "testing/workstations.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace pelmora::testing {

SharedLedger::SharedLedger() {
  if (place_.server()) {
    location_ = place_.location();
  } else {
    char pattern[] = "/tmp/pelmora-shared-XXXXXX";
    dir_ = mkdtemp(pattern);
    location_ = dir_ + "/ledger.db";
  }
  fixture_ = std::make_unique<FixtureLedger>(location_);
}

SharedLedger::~SharedLedger() {
  fixture_.reset();
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

std::vector<int> RunWorkstations(int n, const std::function<int(int)>& body) {
  int go[2];
  if (pipe(go) != 0) return std::vector<int>(static_cast<size_t>(n), -1);
  std::vector<pid_t> children;
  for (int i = 0; i < n; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char byte = 0;
      int code = 124;
      // Every child waits for the parent's word, so they start their work together.
      if (read(go[0], &byte, 1) >= 0) {
        try {
          code = body(i);
        } catch (...) {
          code = 125;
        }
      }
      // No destructors of the parent's objects (its ledger connection) run in the child.
      _exit(code);
    }
    children.push_back(pid);
  }
  close(go[0]);
  close(go[1]);  // end of file: every child starts
  std::vector<int> codes;
  for (pid_t pid : children) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
      codes.push_back(-1);
    } else if (WIFEXITED(status)) {
      codes.push_back(WEXITSTATUS(status));
    } else {
      codes.push_back(128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
    }
  }
  return codes;
}

}  // namespace pelmora::testing
