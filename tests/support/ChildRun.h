#pragma once
// Runs part of a test in a fresh child process, bounded in time. The child may
// change its limits, its identity and its mounts without touching the test
// process; a child that hangs is killed and reported, so no test waits forever.
// Under AddressSanitizer the child checks itself for leaks before it ends, when it
// was forked from a process with a single thread (in a child of another thread,
// what the other threads held would look leaked).

#include <chrono>
#include <functional>
#include <string>

namespace siloma::test {

struct ChildOutcome {
    bool finished = false; // ended by itself before the deadline
    int status = 0;        // its wait status, when finished
    std::string output;    // what the body returned

    // Ended by itself with exit code 0: the body returned without an exception
    // (and without a leak, under the sanitizer).
    bool succeeded() const;
    // "finished, exit code 0", "killed after the deadline", ... for messages.
    std::string describe() const;
};

// Forks, runs body in the child and returns what it returned. The child ends
// with exit code 3 when body throws (its message is the output) and 4 when it
// leaked; it is killed once deadline has passed.
ChildOutcome runInChild(const std::function<std::string()>& body, std::chrono::milliseconds deadline);

} // namespace siloma::test
