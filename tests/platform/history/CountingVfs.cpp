/*
 * Puts a forwarding layer between SQLite and the system's files and counts successful syncs of
 * write-ahead logs and main databases. The constructor registers a Shim as the default VFS;
 * openFile then lays a ShimFile over the memory SQLite provides, with the real file behind it, and
 * picks the counter by the open flags. Calls on a file reach the real methods through real(),
 * those on the VFS through shimOf(). The counters belong to the CountingVfs object, so it must be
 * made before the connections it observes and outlive them.
 */
#include "CountingVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace siloma::test {
namespace {

// Ties the VFS that SQLite sees to the system's VFS and to the object with the counters.
// CountingVfs owns it, and vfs.pAppData points back to the Shim itself.
struct Shim {
    sqlite3_vfs vfs;
    sqlite3_vfs* real;
    CountingVfs* counts;
};

// A file of the shim: its methods, then the real file, in one allocation of
// szOsFile bytes.
struct ShimFile {
    // Must stay the first member: SQLite holds a sqlite3_file pointer, and the casts to ShimFile
    // rely on both having the same address.
    sqlite3_file base;
    sqlite3_file* real;
    std::atomic<std::uint64_t>* syncs; // the counter of its kind, or null
};

// Valid once openFile has set the pointer. The wrappers pass on this file and not their own
// argument, because the real methods expect their own layout behind it.
sqlite3_file* real(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file)->real;
}

int closeFile(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int readFile(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
int writeFile(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int truncateFile(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int syncFile(sqlite3_file* f, int flags)
{
    // The real sync comes first, so that a failed one returns its code and is not counted.
    const int code = real(f)->pMethods->xSync(real(f), flags);
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // The add is atomic because a sync may come from another thread than the one reading the
    // count.
    if (code == SQLITE_OK && shim->syncs != nullptr)
        shim->syncs->fetch_add(1);
    return code;
}
int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int lockFile(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int unlockFile(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int checkReserved(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int sectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int characteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int shmUnmap(sqlite3_file* f, int remove)
{
    return real(f)->pMethods->xShmUnmap(real(f), remove);
}

// Version 2: shared memory, no memory-mapped reads (xFetch), which SQLite then
// does without.
const sqlite3_io_methods Methods = {2,           closeFile,  readFile,        writeFile,  truncateFile,
                                    syncFile,    fileSize,   lockFile,        unlockFile, checkReserved,
                                    fileControl, sectorSize, characteristics, shmMap,     shmLock,
                                    shmBarrier,  shmUnmap,   nullptr,         nullptr};

Shim* shimOf(sqlite3_vfs* vfs)
{
    return static_cast<Shim*>(vfs->pAppData);
}

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    Shim* shim = shimOf(vfs);
    auto* ours = reinterpret_cast<ShimFile*>(file);
    // The real file starts right behind the ShimFile, in the room that szOsFile reserved for it.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    // Rollback journals and temporary files match neither flag and get no counter.
    ours->syncs = (flags & SQLITE_OPEN_WAL) != 0       ? &shim->counts->logSyncs_
                  : (flags & SQLITE_OPEN_MAIN_DB) != 0 ? &shim->counts->databaseSyncs_
                                                       : nullptr;
    const int code = shim->real->xOpen(shim->real, name, ours->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Following the real
    // file here closes it exactly when the real VFS wants that, and keeps the wrappers from
    // reaching through null methods.
    ours->base.pMethods = ours->real->pMethods != nullptr ? &Methods : nullptr;
    return code;
}
int deleteFile(sqlite3_vfs* vfs, const char* name, int syncFolder)
{
    return shimOf(vfs)->real->xDelete(shimOf(vfs)->real, name, syncFolder);
}
int access(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    return shimOf(vfs)->real->xAccess(shimOf(vfs)->real, name, flags, out);
}
int fullPath(sqlite3_vfs* vfs, const char* name, int n, char* out)
{
    return shimOf(vfs)->real->xFullPathname(shimOf(vfs)->real, name, n, out);
}
int randomness(sqlite3_vfs* vfs, int n, char* out)
{
    return shimOf(vfs)->real->xRandomness(shimOf(vfs)->real, n, out);
}
int sleep(sqlite3_vfs* vfs, int microseconds)
{
    return shimOf(vfs)->real->xSleep(shimOf(vfs)->real, microseconds);
}
int currentTime(sqlite3_vfs* vfs, double* out)
{
    return shimOf(vfs)->real->xCurrentTime(shimOf(vfs)->real, out);
}
int lastError(sqlite3_vfs* vfs, int n, char* out)
{
    return shimOf(vfs)->real->xGetLastError(shimOf(vfs)->real, n, out);
}
int currentTime64(sqlite3_vfs* vfs, sqlite3_int64* out)
{
    return shimOf(vfs)->real->xCurrentTimeInt64(shimOf(vfs)->real, out);
}

} // namespace

CountingVfs::CountingVfs()
{
    sqlite3_initialize();
    // Fetched before the shim is registered as the default; afterwards this would return the shim,
    // which would then forward to itself.
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    auto* shim = new Shim{};
    shim->real = system;
    shim->counts = this;
    sqlite3_vfs& v = shim->vfs;
    // Version 2 is what makes SQLite use xCurrentTimeInt64.
    v.iVersion = 2;
    // SQLite allocates this many bytes per file, so it must cover both parts: with a ShimFile of
    // 24 bytes and a system file of 120, for example, 144.
    v.szOsFile = static_cast<int>(sizeof(ShimFile)) + system->szOsFile;
    v.mxPathname = system->mxPathname;
    v.zName = "siloma-counting";
    v.pAppData = shim;
    v.xOpen = openFile;
    v.xDelete = deleteFile;
    v.xAccess = access;
    v.xFullPathname = fullPath;
    v.xRandomness = randomness;
    v.xSleep = sleep;
    v.xCurrentTime = currentTime;
    v.xGetLastError = lastError;
    v.xCurrentTimeInt64 = currentTime64;
    vfs_ = &shim->vfs;
    sqlite3_vfs_register(vfs_, 1);
}

CountingVfs::~CountingVfs()
{
    // Unregistered first, so that SQLite's list does not keep a pointer into freed memory.
    sqlite3_vfs_unregister(vfs_);
    // vfs_ points into the Shim being deleted, so it dangles from here on.
    delete static_cast<Shim*>(vfs_->pAppData);
}

} // namespace siloma::test
