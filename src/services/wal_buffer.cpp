#include "services/wal_buffer.h"

#include <cstring>
#include <sqlite3.h>

namespace WalBuffer {
namespace {

sqlite3_vfs *g_unix = nullptr;

// A store file or its log; the file SQLite's own layer opened follows it in memory.
struct File
{
    sqlite3_file base;
    sqlite3_file *real;
    bool isLog;
    File *partner; // the store's log, the log's store (while both are open)
    // The log's writes not yet handed to the file: `length` bytes from `start`.
    char *held;
    int length;
    sqlite3_int64 start;
    // A failed write of held bytes that no caller could be told of (at the barrier): every
    // later write and sync of the log reports it.
    int failed;
};

const sqlite3_io_methods *realMethods(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file)->real->pMethods;
}

// Writes the held bytes and lets them go, written or not: a failure is returned to the
// call that needed them written, and SQLite gives up the transaction they belong to.
int writeHeld(File *f)
{
    if (f->length == 0)
        return SQLITE_OK;
    const int rc = f->real->pMethods->xWrite(f->real, f->held, f->length, f->start);
    f->length = 0;
    return rc;
}

int fileClose(sqlite3_file *file)
{
    File *f = reinterpret_cast<File *>(file);
    int rc = writeHeld(f);
    if (f->partner)
        f->partner->partner = nullptr;
    f->partner = nullptr;
    const int closed = f->real->pMethods->xClose(f->real);
    sqlite3_free(f->held);
    f->held = nullptr;
    return rc != SQLITE_OK ? rc : closed;
}

int fileRead(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    File *f = reinterpret_cast<File *>(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xRead(f->real, data, amount, offset);
}

int fileWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    File *f = reinterpret_cast<File *>(file);
    if (f->failed != SQLITE_OK)
        return f->failed;
    if (!f->isLog)
        return f->real->pMethods->xWrite(f->real, data, amount, offset);
    if (f->length > 0 && offset == f->start + f->length && amount <= kCapacity - f->length) {
        std::memcpy(f->held + f->length, data, size_t(amount));
        f->length += amount;
        return SQLITE_OK;
    }
    if (const int rc = writeHeld(f); rc != SQLITE_OK)
        return rc;
    if (!f->held && amount < kCapacity)
        f->held = static_cast<char *>(sqlite3_malloc(kCapacity));
    if (!f->held || amount >= kCapacity)
        return f->real->pMethods->xWrite(f->real, data, amount, offset);
    std::memcpy(f->held, data, size_t(amount));
    f->start = offset;
    f->length = amount;
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    File *f = reinterpret_cast<File *>(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xTruncate(f->real, size);
}

int fileSync(sqlite3_file *file, int flags)
{
    File *f = reinterpret_cast<File *>(file);
    if (f->failed != SQLITE_OK)
        return f->failed;
    if (const int rc = writeHeld(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xSync(f->real, flags);
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    File *f = reinterpret_cast<File *>(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xFileSize(f->real, size);
}

int fileLock(sqlite3_file *file, int level)
{
    return realMethods(file)->xLock(reinterpret_cast<File *>(file)->real, level);
}

int fileUnlock(sqlite3_file *file, int level)
{
    return realMethods(file)->xUnlock(reinterpret_cast<File *>(file)->real, level);
}

int fileCheckReservedLock(sqlite3_file *file, int *out)
{
    return realMethods(file)->xCheckReservedLock(reinterpret_cast<File *>(file)->real, out);
}

int fileControl(sqlite3_file *file, int op, void *arg)
{
    File *f = reinterpret_cast<File *>(file);
    if (const int rc = writeHeld(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int fileSectorSize(sqlite3_file *file)
{
    return realMethods(file)->xSectorSize(reinterpret_cast<File *>(file)->real);
}

int fileDeviceCharacteristics(sqlite3_file *file)
{
    return realMethods(file)->xDeviceCharacteristics(reinterpret_cast<File *>(file)->real);
}

int fileShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **out)
{
    return realMethods(file)->xShmMap(reinterpret_cast<File *>(file)->real, region, size, extend, out);
}

// SQLite's lock on writing the log (the first of the shared-memory locks).
constexpr int kLogWriteLock = 0;

// A connection writes to the log only while it holds the log's write lock. What it still
// holds in memory when it lets the lock go is written first: the frames of a transaction
// that was rolled back after part of it went to the log (a commit's were written at its
// sync or barrier). Written later, they could land on another connection's commit made
// at the same place in the log in between.
int fileShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    File *f = reinterpret_cast<File *>(file);
    // (A failure loses only pages past the log's last commit, which nothing reads.)
    if (f->partner && (flags & SQLITE_SHM_UNLOCK) && (flags & SQLITE_SHM_EXCLUSIVE) && offset <= kLogWriteLock
        && kLogWriteLock < offset + n)
        writeHeld(f->partner);
    return f->real->pMethods->xShmLock(f->real, offset, n, flags);
}

// SQLite raises the barrier before the log's new header becomes readable by other
// connections: the log's held frames are written first. A commit syncs (and so writes)
// them before it gets here; a connection that does not sync its commits is covered here.
void fileShmBarrier(sqlite3_file *file)
{
    File *f = reinterpret_cast<File *>(file);
    if (f->partner) {
        if (const int rc = writeHeld(f->partner); rc != SQLITE_OK)
            f->partner->failed = rc; // the log's next write or sync reports it
    }
    f->real->pMethods->xShmBarrier(f->real);
}

int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return realMethods(file)->xShmUnmap(reinterpret_cast<File *>(file)->real, deleteFlag);
}

int fileFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    return realMethods(file)->xFetch(reinterpret_cast<File *>(file)->real, offset, amount, out);
}

int fileUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return realMethods(file)->xUnfetch(reinterpret_cast<File *>(file)->real, offset, page);
}

const sqlite3_io_methods g_methods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const bool store = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const bool log = (flags & SQLITE_OPEN_WAL) != 0;
    if (!store && !log) // journals, temporary files: SQLite's own layer, in place
        return g_unix->xOpen(g_unix, name, file, flags, outFlags);
    File *f = reinterpret_cast<File *>(file);
    std::memset(f, 0, sizeof(File));
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    const int rc = g_unix->xOpen(g_unix, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        f->base.pMethods = nullptr;
        return rc;
    }
    if (f->real->pMethods->iVersion < 3) { // not the layer this one was written over: left to it
        f->real->pMethods->xClose(f->real);
        return g_unix->xOpen(g_unix, name, file, flags, outFlags);
    }
    // A log is held in memory only when its store file is this layer's too: the store
    // file's barrier and write lock are where the held writes must reach the log.
    if (log && name) {
        sqlite3_file *owner = sqlite3_database_file_object(name);
        if (owner && owner->pMethods == &g_methods) {
            File *storeFile = reinterpret_cast<File *>(owner);
            storeFile->partner = f;
            f->partner = storeFile;
            f->isLog = true;
        }
    }
    f->base.pMethods = &g_methods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return g_unix->xDelete(g_unix, name, syncDir);
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return g_unix->xAccess(g_unix, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return g_unix->xFullPathname(g_unix, name, size, out);
}

void *vfsDlOpen(sqlite3_vfs *, const char *name)
{
    return g_unix->xDlOpen(g_unix, name);
}

void vfsDlError(sqlite3_vfs *, int size, char *out)
{
    g_unix->xDlError(g_unix, size, out);
}

void (*vfsDlSym(sqlite3_vfs *, void *library, const char *symbol))(void)
{
    return g_unix->xDlSym(g_unix, library, symbol);
}

void vfsDlClose(sqlite3_vfs *, void *library)
{
    g_unix->xDlClose(g_unix, library);
}

int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return g_unix->xRandomness(g_unix, size, out);
}

int vfsSleep(sqlite3_vfs *, int micros)
{
    return g_unix->xSleep(g_unix, micros);
}

int vfsCurrentTime(sqlite3_vfs *, double *out)
{
    return g_unix->xCurrentTime(g_unix, out);
}

int vfsGetLastError(sqlite3_vfs *, int size, char *out)
{
    return g_unix->xGetLastError ? g_unix->xGetLastError(g_unix, size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return g_unix->xCurrentTimeInt64(g_unix, out);
}

int vfsSetSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr call)
{
    return g_unix->xSetSystemCall(g_unix, name, call);
}

sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs *, const char *name)
{
    return g_unix->xGetSystemCall(g_unix, name);
}

const char *vfsNextSystemCall(sqlite3_vfs *, const char *name)
{
    return g_unix->xNextSystemCall(g_unix, name);
}

sqlite3_vfs g_vfs = {};

} // namespace

void install()
{
    static const bool installed = [] {
        g_unix = sqlite3_vfs_find("unix");
        if (!g_unix || g_unix->iVersion < 3)
            return false; // SQLite's own layer stays the default
        g_vfs.iVersion = 3;
        // A store file or log: this layer's fields, then the wrapped file, aligned.
        g_vfs.szOsFile = int((sizeof(File) + 7) / 8 * 8) + g_unix->szOsFile;
        g_vfs.mxPathname = g_unix->mxPathname;
        g_vfs.zName = "sarvo-log-writes";
        g_vfs.xOpen = vfsOpen;
        g_vfs.xDelete = vfsDelete;
        g_vfs.xAccess = vfsAccess;
        g_vfs.xFullPathname = vfsFullPathname;
        g_vfs.xDlOpen = vfsDlOpen;
        g_vfs.xDlError = vfsDlError;
        g_vfs.xDlSym = vfsDlSym;
        g_vfs.xDlClose = vfsDlClose;
        g_vfs.xRandomness = vfsRandomness;
        g_vfs.xSleep = vfsSleep;
        g_vfs.xCurrentTime = vfsCurrentTime;
        g_vfs.xGetLastError = vfsGetLastError;
        g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        g_vfs.xSetSystemCall = vfsSetSystemCall;
        g_vfs.xGetSystemCall = vfsGetSystemCall;
        g_vfs.xNextSystemCall = vfsNextSystemCall;
        return sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
    }();
    (void)installed;
}

} // namespace WalBuffer
