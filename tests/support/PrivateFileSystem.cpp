/*
 * Gives the calling process its own mounts and places a tmpfs of limited size among them.
 * mountPrivateFileSystem enters the private namespace first and mounts only if that worked;
 * fillFileSystem can then use up the room. Failures travel as text with the system's reason.
 */
#include "PrivateFileSystem.h"

#include "Privileges.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace siloma::test {

namespace {

std::string failure(std::string_view what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

std::string enterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without privileges: a user namespace in which this process is root.
        const std::string missing = enterUserNamespaceAsRoot();
        // On success the helper has already unshared the mount namespace together with the user
        // namespace, so no second unshare is needed.
        if (!missing.empty())
            return "no mount namespace of its own: " + missing;
    }
    // A new namespace inherits the propagation of its mounts. Under a shared root, a later mount
    // would otherwise spread back to the outside; MS_REC covers the mounts below root too.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure("mounts could not be made private");
    return {};
}

std::string mountPrivateFileSystem(const std::string& folder, const std::string& size)
{
    if (std::string missing = enterPrivateMountNamespace(); !missing.empty())
        return missing;
    const std::string options = "size=" + size + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return failure("no tmpfs");
    return {};
}

void fillFileSystem(const std::string& fillerFile)
{
    const int fd = ::open(fillerFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const char page[4096] = {};
    while (::write(fd, page, sizeof page) > 0) {
    }
    // Once a whole page no longer goes in, single bytes take up what may remain.
    while (::write(fd, page, 1) > 0) {
    }
    ::close(fd);
}

} // namespace siloma::test
