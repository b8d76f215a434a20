// Counts the disk syncs SQLite asks for, so a benchmark can report its syncs per bill beside
// its time (on a ledger file with synchronous=FULL a sync costs far more than the statements).
//
// Install() puts a thin VFS in front of the default one and makes it the default: every file
// opened afterwards is the default VFS's own file, with xSync counted on its way through.
// Call it before the ledger is opened.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace pelmora::bench {

class SyncCounter {
 public:
  static void Install() {
    static const bool installed = [] {
      base_ = sqlite3_vfs_find(nullptr);
      if (base_ == nullptr) throw std::runtime_error("no default SQLite VFS");
      vfs_ = *base_;
      vfs_.zName = "pelmora-sync-counter";
      vfs_.szOsFile = static_cast<int>(sizeof(CountedFile)) + base_->szOsFile;
      vfs_.xOpen = Open;
      methods_ = MakeMethods();
      if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) {
        throw std::runtime_error("the counting VFS could not be registered");
      }
      return true;
    }();
    (void)installed;
  }

  static int64_t Count() { return syncs_.load(); }

 private:
  struct CountedFile {
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, right behind this header
  };

  static sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<CountedFile*>(file)->real;
  }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out) {
    auto* counted = reinterpret_cast<CountedFile*>(file);
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    const int rc = base_->xOpen(base_, name, counted->real, flags, out);
    counted->base.pMethods = counted->real->pMethods != nullptr ? &methods_ : nullptr;
    return rc;
  }

  static sqlite3_io_methods MakeMethods() {
    sqlite3_io_methods m{};
    m.iVersion = 3;
    m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    m.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
      return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
    };
    m.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
      return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      return Real(f)->pMethods->xTruncate(Real(f), size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
      ++syncs_;
      return Real(f)->pMethods->xSync(Real(f), flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    };
    m.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
    m.xUnlock = [](sqlite3_file* f, int level) {
      return Real(f)->pMethods->xUnlock(Real(f), level);
    };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int remove) {
      return Real(f)->pMethods->xShmUnmap(Real(f), remove);
    };
    // Memory-mapped reads exist from version 3 of a file's methods; without them SQLite is
    // told there is no mapping and reads the page itself.
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
      if (Real(f)->pMethods->iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
      }
      return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
      if (Real(f)->pMethods->iVersion < 3) return SQLITE_OK;
      return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    };
    return m;
  }

  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_io_methods methods_{};
  static inline std::atomic<int64_t> syncs_{0};
};

}  // namespace pelmora::bench
