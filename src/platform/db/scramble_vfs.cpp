// The scrambling file layer: an SQLite VFS over the default one. Main database files are
// decoded on read and kept in their on-disk form on write; every other file passes through.
#include "platform/db/scramble_vfs.h"

#include "platform/db/scramble_layout.h"
#include "platform/file/fault_point.h"
#include "platform/text/log.h"

#include <sqlite3.h>

#include <QByteArray>

#include <array>
#include <cstring>
#include <vector>

namespace vemo {
namespace {

// This is the name the layer registers under; scramble_vfs_name hands it to callers for
// sqlite3_open_v2.
constexpr const char* kVfsName = "vemo-scramble";

// Our file object; the underlying VFS's file object follows it in the same allocation.
struct ScrambleFile {
  // base must be the first member. SQLite passes back a pointer to it, and every shim casts that
  // pointer to ScrambleFile.
  sqlite3_file base;
  // Points just past this struct, at the underlying VFS's file object; shim_open sets it.
  sqlite3_file* real;
  // Set from SQLITE_OPEN_MAIN_DB at open. When it is false, reads and writes go straight to the
  // real file.
  bool main_db;
  // A new file opened with vemo_form=scrambled gets its head written scrambled from the
  // first write on, so that not even a temporary file lies plain on disk.
  bool scramble_new;
};

// pAppData holds the default VFS that this layer wraps, stored there by register_vfs.
sqlite3_vfs* root_vfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// This cast is valid only for files opened by shim_open; rewrite_file_form checks the methods
// pointer before calling it.
sqlite3_file* real_file(sqlite3_file* file) { return reinterpret_cast<ScrambleFile*>(file)->real; }

using Head = std::array<unsigned char, kLayoutLength>;

// The form the file has on disk right now. The form is read at every access, because the
// scrambling procedures change it underneath open connections.
FileForm read_disk_head(sqlite3_file* real, Head& head) {
  // A failed or short read, such as on a new empty file, counts as Short, so the bytes are not
  // translated.
  const int rc = real->pMethods->xRead(real, head.data(), kLayoutLength, 0);
  if (rc != SQLITE_OK) return FileForm::Short;
  return head_form(head);
}

int shim_close(sqlite3_file* file) {
  sqlite3_file* real = real_file(file);
  // pMethods is null when the underlying open failed without setting it, and then there is nothing
  // to close.
  return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int shim_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  auto* self = reinterpret_cast<ScrambleFile*>(file);
  // The read happens first, then only the rotated positions inside the buffer are patched. A short
  // read still gets patched. Other errors, files that are not the main database and ranges without
  // rotated positions are returned as read.
  const int rc = self->real->pMethods->xRead(self->real, buffer, amount, offset);
  if (!self->main_db || (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) ||
      !touches_layout(offset, amount)) {
    return rc;
  }
  std::span<unsigned char> window(static_cast<unsigned char*>(buffer), amount);
  Head head;
  FileForm form;
  // When this read holds the whole head, the form is judged from the buffer without a second read;
  // otherwise the head is read from disk.
  if (offset == 0 && rc == SQLITE_OK && amount >= kLayoutLength) {
    std::memcpy(head.data(), buffer, kLayoutLength);
    form = head_form(head);
  } else {
    form = read_disk_head(self->real, head);
  }
  // Plain, Short and Unknown heads are handed on exactly as read.
  if (form != FileForm::Scrambled) return rc;
  // The restored head holds the plain bytes the engine expects, and only the positions inside the
  // window are copied over.
  rotate_bytes(Rotation::Restore, head, 0);
  copy_rotated_positions(head, 0, window, offset);
  return rc;
}

int shim_write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  auto* self = reinterpret_cast<ScrambleFile*>(file);
  const auto* methods = self->real->pMethods;
  if (!self->main_db || !touches_layout(offset, amount)) {
    return methods->xWrite(self->real, buffer, amount, offset);
  }
  Head head;
  // The disk form is read before each head write, because rewrite_file_form may have changed it
  // underneath this connection.
  const FileForm form = read_disk_head(self->real, head);
  const bool covers_head = offset == 0 && amount >= kLayoutLength;
  // This is the first write of a new file that asked to be scrambled. The disk head is in neither
  // form yet, and the write covers the whole head, so the buffer can be scrambled as a whole. A
  // Plain file is never turned scrambled here.
  if (form != FileForm::Scrambled && self->scramble_new && form != FileForm::Plain && covers_head) {
    std::vector<unsigned char> scrambled(static_cast<const unsigned char*>(buffer),
                                         static_cast<const unsigned char*>(buffer) + amount);
    rotate_bytes(Rotation::Scramble, scrambled, 0);
    return methods->xWrite(self->real, scrambled.data(), amount, offset);
  }
  // Plain, Short and Unknown files take the bytes as given. This includes new files whose first
  // write does not cover the head.
  if (form != FileForm::Scrambled) return methods->xWrite(self->real, buffer, amount, offset);
  // The engine writes plain bytes; put them into the plain head, scramble it, and write
  // the scrambled positions in their place so the file keeps its form.
  const auto* plain = static_cast<const unsigned char*>(buffer);
  // Restoring the disk head, overlaying the engine's plain bytes and scrambling again gives the
  // new disk head in scrambled form.
  rotate_bytes(Rotation::Restore, head, 0);
  copy_rotated_positions({plain, static_cast<std::size_t>(amount)}, offset, head, 0);
  rotate_bytes(Rotation::Scramble, head, 0);
  // A copy is needed because the engine's buffer is const and must keep its plain bytes.
  std::vector<unsigned char> scrambled(plain, plain + amount);
  copy_rotated_positions(head, 0, scrambled, offset);
  int rc = methods->xWrite(self->real, scrambled.data(), amount, offset);
  if (rc == SQLITE_OK && !covers_head) {
    // A partial write moved bytes of triples it does not hold; the engine writes whole
    // pages, so this is only for safety.
    rc = methods->xWrite(self->real, head.data(), kLayoutLength, 0);
  }
  return rc;
}

int shim_truncate(sqlite3_file* file, sqlite3_int64 size) {
  sqlite3_file* real = real_file(file);
  return real->pMethods->xTruncate(real, size);
}

int shim_sync(sqlite3_file* file, int flags) {
  sqlite3_file* real = real_file(file);
  return real->pMethods->xSync(real, flags);
}

int shim_file_size(sqlite3_file* file, sqlite3_int64* size) {
  sqlite3_file* real = real_file(file);
  return real->pMethods->xFileSize(real, size);
}

int shim_lock(sqlite3_file* file, int level) {
  sqlite3_file* real = real_file(file);
  return real->pMethods->xLock(real, level);
}

int shim_unlock(sqlite3_file* file, int level) {
  sqlite3_file* real = real_file(file);
  return real->pMethods->xUnlock(real, level);
}

int shim_check_reserved_lock(sqlite3_file* file, int* result) {
  sqlite3_file* real = real_file(file);
  return real->pMethods->xCheckReservedLock(real, result);
}

int shim_file_control(sqlite3_file* file, int op, void* arg) {
  sqlite3_file* real = real_file(file);
  return real->pMethods->xFileControl(real, op, arg);
}

int shim_sector_size(sqlite3_file* file) {
  sqlite3_file* real = real_file(file);
  return real->pMethods->xSectorSize(real);
}

int shim_device_characteristics(sqlite3_file* file) {
  sqlite3_file* real = real_file(file);
  return real->pMethods->xDeviceCharacteristics(real);
}

int shim_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  sqlite3_file* real = real_file(file);
  // An iVersion below 2 means the real methods have no shared-memory entries, so they are never
  // called.
  if (real->pMethods->iVersion < 2) return SQLITE_IOERR_SHMMAP;
  return real->pMethods->xShmMap(real, region, size, extend, memory);
}

int shim_shm_lock(sqlite3_file* file, int offset, int count, int flags) {
  sqlite3_file* real = real_file(file);
  if (real->pMethods->iVersion < 2) return SQLITE_IOERR_SHMLOCK;
  return real->pMethods->xShmLock(real, offset, count, flags);
}

void shim_shm_barrier(sqlite3_file* file) {
  sqlite3_file* real = real_file(file);
  if (real->pMethods->iVersion >= 2) real->pMethods->xShmBarrier(real);
}

int shim_shm_unmap(sqlite3_file* file, int delete_flag) {
  sqlite3_file* real = real_file(file);
  // Methods without shared memory mapped nothing, so there is nothing to unmap.
  if (real->pMethods->iVersion < 2) return SQLITE_OK;
  return real->pMethods->xShmUnmap(real, delete_flag);
}

int shim_fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
  auto* self = reinterpret_cast<ScrambleFile*>(file);
  // A memory map would hand the engine the bytes as they are on disk: main database
  // files are always read through shim_read instead.
  if (self->main_db || self->real->pMethods->iVersion < 3) {
    *pointer = nullptr;
    return SQLITE_OK;
  }
  return self->real->pMethods->xFetch(self->real, offset, amount, pointer);
}

int shim_unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
  sqlite3_file* real = real_file(file);
  // Without fetch support nothing was handed out, so unfetching does nothing.
  if (real->pMethods->iVersion < 3) return SQLITE_OK;
  return real->pMethods->xUnfetch(real, offset, pointer);
}

// Version 3 tells SQLite that every entry up to xUnfetch is present; the shims check the real
// file's own version before forwarding.
const sqlite3_io_methods kIoMethods = {
    3,
    shim_close,
    shim_read,
    shim_write,
    shim_truncate,
    shim_sync,
    shim_file_size,
    shim_lock,
    shim_unlock,
    shim_check_reserved_lock,
    shim_file_control,
    shim_sector_size,
    shim_device_characteristics,
    shim_shm_map,
    shim_shm_lock,
    shim_shm_barrier,
    shim_shm_unmap,
    shim_fetch,
    shim_unfetch,
};

int shim_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  auto* self = reinterpret_cast<ScrambleFile*>(file);
  // Stays null until the real open has set its methods; with pMethods null after a failed open,
  // SQLite does not call xClose on this file.
  self->base.pMethods = nullptr;
  // The real file object lives in the bytes after ScrambleFile, which szOsFile reserves in
  // register_vfs.
  self->real = reinterpret_cast<sqlite3_file*>(self + 1);
  self->real->pMethods = nullptr;
  self->main_db = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  // The query parameter is looked up only for named main database files.
  const char* form = self->main_db && name ? sqlite3_uri_parameter(name, "vemo_form") : nullptr;
  // Any other value of vemo_form, or none at all, leaves new files written as given.
  self->scramble_new = form != nullptr && std::strcmp(form, "scrambled") == 0;
  sqlite3_vfs* root = root_vfs(vfs);
  const int rc = root->xOpen(root, name, self->real, flags, out_flags);
  // With the real file's methods set, SQLite must close it through ours even after a failure.
  if (self->real->pMethods) self->base.pMethods = &kIoMethods;
  return rc;
}

int shim_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
  return root_vfs(vfs)->xDelete(root_vfs(vfs), name, sync_dir);
}

int shim_access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
  return root_vfs(vfs)->xAccess(root_vfs(vfs), name, flags, result);
}

int shim_full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return root_vfs(vfs)->xFullPathname(root_vfs(vfs), name, size, out);
}

void* shim_dl_open(sqlite3_vfs* vfs, const char* name) {
  return root_vfs(vfs)->xDlOpen(root_vfs(vfs), name);
}

void shim_dl_error(sqlite3_vfs* vfs, int size, char* message) {
  root_vfs(vfs)->xDlError(root_vfs(vfs), size, message);
}

void (*shim_dl_sym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return root_vfs(vfs)->xDlSym(root_vfs(vfs), handle, symbol);
}

void shim_dl_close(sqlite3_vfs* vfs, void* handle) {
  root_vfs(vfs)->xDlClose(root_vfs(vfs), handle);
}

int shim_randomness(sqlite3_vfs* vfs, int size, char* out) {
  return root_vfs(vfs)->xRandomness(root_vfs(vfs), size, out);
}

int shim_sleep(sqlite3_vfs* vfs, int microseconds) {
  return root_vfs(vfs)->xSleep(root_vfs(vfs), microseconds);
}

int shim_current_time(sqlite3_vfs* vfs, double* now) {
  return root_vfs(vfs)->xCurrentTime(root_vfs(vfs), now);
}

int shim_get_last_error(sqlite3_vfs* vfs, int size, char* message) {
  return root_vfs(vfs)->xGetLastError(root_vfs(vfs), size, message);
}

int shim_current_time_int64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  sqlite3_vfs* root = root_vfs(vfs);
  // Uses the root's millisecond clock when it has one. Otherwise the day count from xCurrentTime
  // is converted at 86400000 milliseconds per day.
  if (root->iVersion >= 2 && root->xCurrentTimeInt64) return root->xCurrentTimeInt64(root, now);
  double days = 0;
  const int rc = root->xCurrentTime(root, &days);
  *now = static_cast<sqlite3_int64>(days * 86400000.0);
  return rc;
}

const char* register_vfs() {
  // sqlite3_initialize must succeed before sqlite3_vfs_find can be called.
  if (sqlite3_initialize() != SQLITE_OK) {
    log_skip("scramble_vfs", "registering the scrambling file layer", "sqlite3_initialize failed");
    return nullptr;
  }
  sqlite3_vfs* root = sqlite3_vfs_find(nullptr);
  if (!root) {
    log_skip("scramble_vfs", "registering the scrambling file layer", "no default VFS");
    return nullptr;
  }
  // The struct is static because SQLite keeps this pointer for as long as the VFS is registered.
  static sqlite3_vfs vfs{};
  // Version 2 is enough to include xCurrentTimeInt64, the last entry set here.
  vfs.iVersion = 2;
  // Each file allocation must hold ScrambleFile followed by the root's file object.
  vfs.szOsFile = static_cast<int>(sizeof(ScrambleFile)) + root->szOsFile;
  vfs.mxPathname = root->mxPathname;
  vfs.zName = kVfsName;
  vfs.pAppData = root;
  vfs.xOpen = shim_open;
  vfs.xDelete = shim_delete;
  vfs.xAccess = shim_access;
  vfs.xFullPathname = shim_full_pathname;
  vfs.xDlOpen = shim_dl_open;
  vfs.xDlError = shim_dl_error;
  vfs.xDlSym = shim_dl_sym;
  vfs.xDlClose = shim_dl_close;
  vfs.xRandomness = shim_randomness;
  vfs.xSleep = shim_sleep;
  vfs.xCurrentTime = shim_current_time;
  vfs.xGetLastError = shim_get_last_error;
  vfs.xCurrentTimeInt64 = shim_current_time_int64;
  // makeDflt 0 means only connections that name this VFS use it; the default VFS is unchanged.
  const int rc = sqlite3_vfs_register(&vfs, 0);
  if (rc != SQLITE_OK) {
    log_skip("scramble_vfs", "registering the scrambling file layer", sqlite3_errstr(rc));
    return nullptr;
  }
  return kVfsName;
}

// why may be null. The result is always false, so callers can return it directly.
bool form_fail(QString* why, const QString& text) {
  if (why) *why = text;
  return false;
}

}  // namespace

const char* scramble_vfs_name() {
  // The function-local static is set once, even across threads. A failed registration stays
  // nullptr for every later call, with no retry.
  static const char* const name = register_vfs();
  return name;
}

QString scramble_vfs_uri(const QString& path, NewFileForm form) {
  QByteArray encoded;
  for (const char c : path.toUtf8()) {
    // Percent-encodes the three characters a file: URI would read as an escape, a query or a
    // fragment; for example, 'a?b' becomes 'a%3fb'. Every other byte, including non-ASCII UTF-8,
    // goes in unchanged.
    if (c == '%' || c == '?' || c == '#') {
      encoded += QByteArray("%") + QByteArray::number(static_cast<unsigned char>(c), 16);
    } else {
      encoded += c;
    }
  }
  QString uri = QStringLiteral("file:") + QString::fromUtf8(encoded);
  // shim_open reads this back through sqlite3_uri_parameter.
  if (form == NewFileForm::Scrambled) uri += QStringLiteral("?vemo_form=scrambled");
  return uri;
}

bool rewrite_file_form(sqlite3* db, FileForm wanted, bool* rewritten, QString* why) {
  // Cleared first so that a failure never leaves a stale true.
  if (rewritten) *rewritten = false;
  if (wanted != FileForm::Plain && wanted != FileForm::Scrambled) {
    return form_fail(why, QStringLiteral("no such form"));
  }
  // The exclusive lock keeps every other connection, in this process or another, from
  // reading or committing while the head bytes are rewritten.
  if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return form_fail(why, QString::fromUtf8(sqlite3_errmsg(db)));
  }
  // Every exit after BEGIN goes through finish, which ends the transaction and releases the lock.
  // No SQL runs inside it, so COMMIT writes nothing.
  auto finish = [db](bool ok) {
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
  };
  sqlite3_file* file = nullptr;
  // The methods check proves that file is a ScrambleFile, which real_file needs before its cast.
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      file->pMethods != &kIoMethods) {
    form_fail(why, QStringLiteral("not opened through the scrambling layer"));
    return finish(false);
  }
  sqlite3_file* real = real_file(file);
  Head head;
  // Reads straight from the real file, bypassing shim_read, to get the head as it is on disk.
  const FileForm form = read_disk_head(real, head);
  // The form is already right: COMMIT releases the lock, and rewritten stays false.
  if (form == wanted) return finish(true);
  if (form != FileForm::Plain && form != FileForm::Scrambled) {
    form_fail(why, QStringLiteral("not a database file in either form"));
    return finish(false);
  }
  fault_point("form.locked");
  rotate_bytes(wanted == FileForm::Plain ? Rotation::Restore : Rotation::Scramble, head, 0);
  // One write of the head: a kill leaves the file in one form or the other.
  if (real->pMethods->xWrite(real, head.data(), kLayoutLength, 0) != SQLITE_OK ||
      real->pMethods->xSync(real, SQLITE_SYNC_NORMAL) != SQLITE_OK) {
    form_fail(why, QStringLiteral("cannot write the file head"));
    return finish(false);
  }
  if (rewritten) *rewritten = true;
  return finish(true);
}

}  // namespace vemo
