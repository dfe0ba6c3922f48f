// The tests' own FUSE file system: a pass-through to a backing folder that refuses,
// on request, what the file systems learners keep their files on refuse.
//
//   siloma_refusing_fs REFUSALS BACKING MOUNTPOINT
//
// REFUSALS is "none" or a comma-separated list of:
//   rename-flags  a rename with flags (RENAME_NOREPLACE) is EINVAL, as on NFS and
//                 many FUSE file systems
//   folder-sync   fsync of a folder is EINVAL, as on VirtualBox's shared folders
//   link          link() is EPERM, as on shared folders and FAT
//   replace       a rename over an existing file is EBUSY, as for a file mounted on
//                 its own
//   shared-memory files are opened with direct_io, so that the kernel refuses to map
//                 them shared (mmap MAP_SHARED is ENODEV), as network file systems
//                 give SQLite's write-ahead log no shared memory
//   remove        removing a file is EPERM, as on shared folders that let files be
//                 made and written but not deleted
// It runs in the foreground, single-threaded, and ends when it is unmounted or when
// the process that started it ends.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

int backing = -1;
int refuseRenameFlags, refuseFolderSync, refuseLink, refuseReplace, refuseSharedMemory, refuseRemove;

// The backing folder's name for a path of the mount: relative to it.
const char* inBacking(const char* path)
{
    return path[1] == '\0' ? "." : path + 1;
}

int result(int done)
{
    return done < 0 ? -errno : 0;
}

void* start(struct fuse_conn_info* connection, struct fuse_config* config)
{
    static_cast<void>(connection);
    config->use_ino = 1;     // the backing files' inode numbers: identities compare as there
    config->hard_remove = 1; // no hidden copies of removed open files in listings
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return nullptr;
}

int getattrOp(const char* path, struct stat* status, struct fuse_file_info* file)
{
    if (file != nullptr)
        return result(fstat(static_cast<int>(file->fh), status));
    return result(fstatat(backing, inBacking(path), status, AT_SYMLINK_NOFOLLOW));
}

int readlinkOp(const char* path, char* buffer, size_t size)
{
    const ssize_t n = readlinkat(backing, inBacking(path), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int mkdirOp(const char* path, mode_t mode)
{
    return result(mkdirat(backing, inBacking(path), mode));
}

int mknodOp(const char* path, mode_t mode, dev_t device)
{
    return result(mknodat(backing, inBacking(path), mode, device));
}

int unlinkOp(const char* path)
{
    if (refuseRemove)
        return -EPERM;
    return result(unlinkat(backing, inBacking(path), 0));
}

int rmdirOp(const char* path)
{
    return result(unlinkat(backing, inBacking(path), AT_REMOVEDIR));
}

int symlinkOp(const char* target, const char* path)
{
    return result(symlinkat(target, backing, inBacking(path)));
}

int renameOp(const char* from, const char* to, unsigned int flags)
{
    if (flags != 0 && refuseRenameFlags)
        return -EINVAL;
    struct stat existing;
    if (refuseReplace && fstatat(backing, inBacking(to), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return -EBUSY;
    return result(renameat2(backing, inBacking(from), backing, inBacking(to), flags));
}

int linkOp(const char* from, const char* to)
{
    if (refuseLink)
        return -EPERM;
    return result(linkat(backing, inBacking(from), backing, inBacking(to), 0));
}

int chmodOp(const char* path, mode_t mode, struct fuse_file_info* file)
{
    if (file != nullptr)
        return result(fchmod(static_cast<int>(file->fh), mode));
    return result(fchmodat(backing, inBacking(path), mode, 0));
}

int chownOp(const char* path, uid_t user, gid_t group, struct fuse_file_info* file)
{
    if (file != nullptr)
        return result(fchown(static_cast<int>(file->fh), user, group));
    return result(fchownat(backing, inBacking(path), user, group, AT_SYMLINK_NOFOLLOW));
}

int truncateOp(const char* path, off_t size, struct fuse_file_info* file)
{
    if (file != nullptr)
        return result(ftruncate(static_cast<int>(file->fh), size));
    const int fd = openat(backing, inBacking(path), O_WRONLY | O_NOFOLLOW);
    if (fd < 0)
        return -errno;
    const int done = result(ftruncate(fd, size));
    close(fd);
    return done;
}

int utimensOp(const char* path, const struct timespec times[2], struct fuse_file_info* file)
{
    if (file != nullptr)
        return result(futimens(static_cast<int>(file->fh), times));
    return result(utimensat(backing, inBacking(path), times, AT_SYMLINK_NOFOLLOW));
}

int openOp(const char* path, struct fuse_file_info* file)
{
    const int fd = openat(backing, inBacking(path), file->flags & ~O_CREAT);
    if (fd < 0)
        return -errno;
    file->fh = static_cast<uint64_t>(fd);
    file->direct_io = refuseSharedMemory;
    return 0;
}

int createOp(const char* path, mode_t mode, struct fuse_file_info* file)
{
    const int fd = openat(backing, inBacking(path), file->flags | O_CREAT, mode);
    if (fd < 0)
        return -errno;
    file->fh = static_cast<uint64_t>(fd);
    file->direct_io = refuseSharedMemory;
    return 0;
}

int readOp(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* file)
{
    static_cast<void>(path);
    const ssize_t n = pread(static_cast<int>(file->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int writeOp(const char* path, const char* buffer, size_t size, off_t offset, struct fuse_file_info* file)
{
    static_cast<void>(path);
    const ssize_t n = pwrite(static_cast<int>(file->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int statfsOp(const char* path, struct statvfs* status)
{
    static_cast<void>(path);
    return result(fstatvfs(backing, status));
}

int releaseOp(const char* path, struct fuse_file_info* file)
{
    static_cast<void>(path);
    close(static_cast<int>(file->fh));
    return 0;
}

int fsyncOp(const char* path, int dataOnly, struct fuse_file_info* file)
{
    static_cast<void>(path);
    return result(dataOnly ? fdatasync(static_cast<int>(file->fh)) : fsync(static_cast<int>(file->fh)));
}

int readdirOp(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* file,
              enum fuse_readdir_flags flags)
{
    static_cast<void>(offset);
    static_cast<void>(file);
    static_cast<void>(flags);
    const int fd = openat(backing, inBacking(path), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return -errno;
    DIR* folder = fdopendir(fd);
    if (folder == nullptr) {
        close(fd);
        return -errno;
    }
    for (struct dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) {
        if (fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    closedir(folder);
    return 0;
}

int fsyncdirOp(const char* path, int dataOnly, struct fuse_file_info* file)
{
    static_cast<void>(dataOnly);
    static_cast<void>(file);
    if (refuseFolderSync)
        return -EINVAL;
    const int fd = openat(backing, inBacking(path), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return -errno;
    const int done = result(fsync(fd));
    close(fd);
    return done;
}

fuse_operations operations()
{
    fuse_operations all{};
    all.getattr = getattrOp;
    all.readlink = readlinkOp;
    all.mknod = mknodOp;
    all.mkdir = mkdirOp;
    all.unlink = unlinkOp;
    all.rmdir = rmdirOp;
    all.symlink = symlinkOp;
    all.rename = renameOp;
    all.link = linkOp;
    all.chmod = chmodOp;
    all.chown = chownOp;
    all.truncate = truncateOp;
    all.open = openOp;
    all.read = readOp;
    all.write = writeOp;
    all.statfs = statfsOp;
    all.release = releaseOp;
    all.fsync = fsyncOp;
    all.readdir = readdirOp;
    all.fsyncdir = fsyncdirOp;
    all.init = start;
    all.create = createOp;
    all.utimens = utimensOp;
    return all;
}

int takeRefusals(const char* list)
{
    char* copy = strdup(list);
    int known = copy != nullptr;
    for (char* item = copy ? strtok(copy, ",") : nullptr; known && item != nullptr; item = strtok(nullptr, ",")) {
        if (strcmp(item, "rename-flags") == 0)
            refuseRenameFlags = 1;
        else if (strcmp(item, "folder-sync") == 0)
            refuseFolderSync = 1;
        else if (strcmp(item, "link") == 0)
            refuseLink = 1;
        else if (strcmp(item, "replace") == 0)
            refuseReplace = 1;
        else if (strcmp(item, "shared-memory") == 0)
            refuseSharedMemory = 1;
        else if (strcmp(item, "remove") == 0)
            refuseRemove = 1;
        else if (strcmp(item, "none") != 0)
            known = 0;
    }
    free(copy);
    return known;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || !takeRefusals(argv[1])) {
        fprintf(stderr, "usage: %s none|rename-flags,folder-sync,link,replace,shared-memory,remove BACKING MOUNTPOINT\n",
                argv[0]);
        return 2;
    }
    // Ends with the test that started it, which then cannot unmount it itself.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    backing = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (backing < 0) {
        perror(argv[2]);
        return 1;
    }
    umask(0); // the modes asked for are the modes given: the asker's umask is applied already
    char options[] = "-odefault_permissions,allow_other,fsname=siloma-refusing-fs";
    char noOther[] = "-odefault_permissions,fsname=siloma-refusing-fs";
    char foreground[] = "-f";
    char single[] = "-s";
    const fuse_operations all = operations();
    char* fuseArguments[] = {argv[0], foreground, single, geteuid() == 0 ? options : noOther, argv[3], nullptr};
    return fuse_main(5, fuseArguments, &all, nullptr);
}
