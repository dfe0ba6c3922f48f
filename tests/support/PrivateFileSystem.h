#pragma once
// A file system of a chosen size: a tmpfs mounted in a mount namespace of the
// calling process's own, so that it is seen only by that process and goes away
// with it. For a forked child; needs root or unprivileged user namespaces.
// A small one filled up is a full disk; a big one holds large files without
// the cost of writing them to a disk.

#include <string>

namespace siloma::test {

// Gives the calling process a mount namespace of its own, with every mount private to
// it: what it mounts then is seen by it alone and goes with it. An empty text on
// success, else the reason it could not be done.
std::string enterPrivateMountNamespace();

// Mounts a tmpfs of size (as tmpfs takes it: "64k", "512m") over folder. An empty
// text on success, else the reason it could not be done (the facility is missing).
std::string mountPrivateFileSystem(const std::string& folder, const std::string& size);

// Writes fillerFile until its file system has no room for a byte more.
void fillFileSystem(const std::string& fillerFile);

} // namespace siloma::test
