/*
 * Makes a store unwritable for this process, either with immutable files or by swapping entries in
 * the system call table of SQLite's "unix" file layer. RefusedWrites records the folder and its
 * files in one global state, then installs functions that consult it and either fail with an errno
 * or pass on to the saved real call. UnwritableStore tries immutable files first and falls back to
 * RefusedWrites. Calls made outside SQLite's table are not affected by the swap.
 */
#include "refused_writes.h"
#include "test_support.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The calls taken over, by SQLite's names, and their own versions while refused.
struct Call
{
    const char *name;
    sqlite3_syscall_ptr refused;
    // Null while nothing is refused, and for a call this SQLite build does not have.
    sqlite3_syscall_ptr real = nullptr;
};

struct Refusal
{
    bool armed = false;
    RefusedWrites::Scope scope = RefusedWrites::Scope::Folder;
    QByteArray folder;
    // Inode numbers are unique only within a device, so both are compared.
    dev_t device = 0;
    std::set<ino_t> files; // the folder's files when the refusal began
};

Refusal g_refusal;

// Declared ahead because the refusing functions call it, while its body needs g_calls, which in
// turn needs their addresses.
template <typename Fn> Fn realCall(const char *name);

// The path's folder is the refused one.
bool inFolder(const char *path)
{
    // Only files directly in the folder match: for /a/b, /a/b/c.db does and /a/b/c/d.db does not.
    // The path must be spelled as the canonical folder is.
    const char *slash = std::strrchr(path, '/');
    return slash && size_t(slash - path) == size_t(g_refusal.folder.size())
           && std::strncmp(path, g_refusal.folder.constData(), size_t(slash - path)) == 0;
}

bool refusedFile(int fd)
{
    // A write brings only a descriptor, so the file is known by device and inode, whatever path it
    // was opened by.
    struct stat st;
    return g_refusal.scope == RefusedWrites::Scope::FilesAndFolder && ::fstat(fd, &st) == 0
           && st.st_dev == g_refusal.device && g_refusal.files.count(st.st_ino) > 0;
}

int refusedOpen(const char *path, int flags, int mode)
{
    if (inFolder(path)) {
        const bool exists = ::access(path, F_OK) == 0;
        const bool writes = (flags & O_ACCMODE) != O_RDONLY;
        // Creating a file is refused in both scopes, opening an existing one for writing only when
        // the files are refused too. Reading stays possible.
        if ((!exists && (flags & O_CREAT))
            || (exists && writes && g_refusal.scope == RefusedWrites::Scope::FilesAndFolder)) {
            errno = EACCES;
            return -1;
        }
    }
    return realCall<int (*)(const char *, int, int)>("open")(path, flags, mode);
}

int refusedAccess(const char *path, int mode)
{
    // The program asks for the folder by the path it was given, not always its canonical one.
    char canonical[PATH_MAX];
    // realpath() fails for a path that does not exist; the path is then compared as given.
    const char *asked = ::realpath(path, canonical) ? canonical : path;
    const bool folder = g_refusal.folder == asked;
    const bool file = inFolder(asked) && g_refusal.scope == RefusedWrites::Scope::FilesAndFolder;
    // A missing path is left to the real call, so that it is reported as missing and not as
    // forbidden.
    if ((mode & W_OK) && (folder || file) && ::access(path, F_OK) == 0) {
        errno = EACCES;
        return -1;
    }
    return realCall<int (*)(const char *, int)>("access")(path, mode);
}

ssize_t refusedPwrite(int fd, const void *data, size_t size, off_t offset)
{
    if (refusedFile(fd)) {
        errno = EPERM;
        return -1;
    }
    return realCall<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite")(fd, data, size, offset);
}

// SQLite writes with pwrite, pwrite64 or write depending on how it was built, so all three are
// taken over.
ssize_t refusedPwrite64(int fd, const void *data, size_t size, off64_t offset)
{
    if (refusedFile(fd)) {
        errno = EPERM;
        return -1;
    }
    return realCall<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64")(fd, data, size, offset);
}

ssize_t refusedWrite(int fd, const void *data, size_t size)
{
    if (refusedFile(fd)) {
        errno = EPERM;
        return -1;
    }
    return realCall<ssize_t (*)(int, const void *, size_t)>("write")(fd, data, size);
}

int refusedFtruncate(int fd, off_t size)
{
    if (refusedFile(fd)) {
        errno = EPERM;
        return -1;
    }
    return realCall<int (*)(int, off_t)>("ftruncate")(fd, size);
}

// Each function must have exactly the signature SQLite calls that name with, since the casts hide
// a mismatch from the compiler. The type given to realCall() must match too.
Call g_calls[] = {
    {"open", reinterpret_cast<sqlite3_syscall_ptr>(&refusedOpen)},
    {"access", reinterpret_cast<sqlite3_syscall_ptr>(&refusedAccess)},
    {"pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&refusedPwrite)},
    {"pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&refusedPwrite64)},
    {"write", reinterpret_cast<sqlite3_syscall_ptr>(&refusedWrite)},
    {"ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(&refusedFtruncate)},
};

template <typename Fn> Fn realCall(const char *name)
{
    for (const Call &call : g_calls)
        if (std::strcmp(call.name, name) == 0)
            return reinterpret_cast<Fn>(call.real);
    return nullptr;
}

sqlite3_vfs *unixLayer()
{
    return sqlite3_vfs_find("unix");
}

} // namespace

RefusedWrites::RefusedWrites(const QString &folder, Scope scope)
{
    // A second refusal would read the refusing functions back as the real ones, and they would
    // then call themselves.
    EXPECT_FALSE(g_refusal.armed) << "one refusal at a time";
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    g_refusal = Refusal{true, scope, QFile::encodeName(canonical), 0, {}};
    struct stat st;
    if (::stat(g_refusal.folder.constData(), &st) == 0)
        g_refusal.device = st.st_dev;
    // Hidden files are listed too. The set is fixed here: it holds the files present now, and new
    // ones are kept out by refusedOpen().
    for (const QFileInfo &file : QDir(canonical).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (::stat(QFile::encodeName(file.filePath()).constData(), &st) == 0)
            g_refusal.files.insert(st.st_ino);
    }
    sqlite3_vfs *vfs = unixLayer();
    for (Call &call : g_calls) {
        call.real = vfs->xGetSystemCall(vfs, call.name);
        // A call absent from this build is skipped here and, its saved pointer being null, in
        // lift() as well.
        if (call.real)
            vfs->xSetSystemCall(vfs, call.name, call.refused);
    }
}

RefusedWrites::~RefusedWrites()
{
    lift();
}

void RefusedWrites::lift()
{
    // Makes a second call harmless: the destructor calls this again after an explicit lift().
    if (!g_refusal.armed)
        return;
    sqlite3_vfs *vfs = unixLayer();
    for (Call &call : g_calls) {
        if (call.real)
            vfs->xSetSystemCall(vfs, call.name, call.real);
        call.real = nullptr;
    }
    g_refusal = Refusal{};
}

QStringList UnwritableStore::filesOf(const QString &path)
{
    QStringList files;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFileInfo::exists(path + suffix))
            files.append(path + suffix);
    return files;
}

UnwritableStore::UnwritableStore(const QString &path)
{
    const QStringList files = filesOf(path);
    // Written back: their pages in memory are clean, so that a write into a mapped one
    // faults (as once the system has written it back by itself).
    for (const QString &file : files) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    // With no files there is nothing to make immutable, so this starts false and the file layer is
    // used.
    bool allImmutable = !files.isEmpty();
    for (const QString &file : files) {
        m_files.push_back(std::make_unique<UnwritableFile>(file));
        allImmutable = allImmutable && m_files.back()->immutable();
    }
    // Permissions alone bind no file already open: the file layer refuses instead.
    if (!allImmutable) {
        // All or nothing: one file that could not be made immutable drops the others as well, and
        // forReal() then answers false.
        m_files.clear();
        m_refused.emplace(QFileInfo(path).path(), RefusedWrites::Scope::FilesAndFolder);
    }
}

// Defined here because the header only forward-declares UnwritableFile, and destroying a
// unique_ptr needs the complete type.
UnwritableStore::~UnwritableStore() = default;

QString storeRefusalText(const QString &language)
{
    return language == QLatin1String("ar")
               ? QStringLiteral("أصبح ملف البيانات للقراءة فقط أو محميًا من التعديل: لم يُحفظ هذا، ولم يضِع شيء مما "
                                "حُفظ من قبل. اسمح للبرنامج بالكتابة في ملف البيانات ومجلده، ثم احفظ مرة أخرى.")
               : QStringLiteral("The store became read-only or protected from changes: this was not saved, and "
                                "nothing saved before is lost. Allow the program to write the store's file and "
                                "folder, then save again.");
}
