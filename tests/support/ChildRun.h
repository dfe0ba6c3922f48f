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

// A child that runs alongside the test, for children that must run at the same
// time (two writers released at once). A child whose outcome was not collected is
// killed when the object goes. Children are started from the test's own thread,
// with no other thread running: a child forked while another thread holds a lock
// (the sanitizer's allocator) waits for it forever.
class RunningChild {
public:
    RunningChild(RunningChild&& other) noexcept;
    RunningChild& operator=(RunningChild&&) = delete;
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    ~RunningChild();

    // Whether the child has ended, without collecting it: finish() still gives its
    // outcome. A test that works while its children run asks this between steps.
    bool hasEnded() const;

    // Waits for the child's end and output, killing it once deadline has passed
    // (counted from this call). Once only.
    ChildOutcome finish(std::chrono::milliseconds deadline);

private:
    friend RunningChild startInChild(const std::function<std::string()>& body);
    RunningChild(int pid, int output, std::string failure);

    int pid_;             // -1 when none was started
    int output_;          // the read end of the child's output, -1 once closed
    std::string failure_; // why no child was started
};

// Forks and runs body in the child. The child ends with exit code 3 when body
// throws (its message is the output) and 4 when it leaked.
RunningChild startInChild(const std::function<std::string()>& body);

// startInChild(body).finish(deadline): what body returned, or why it did not end.
ChildOutcome runInChild(const std::function<std::string()>& body, std::chrono::milliseconds deadline);

} // namespace siloma::test
