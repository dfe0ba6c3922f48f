/*
 * Forks a child that runs a function, sends the returned text through a pipe and ends with an exit
 * code that tells how it went. The parent keeps the pipe's read end and the process id in a
 * RunningChild, whose finish() first reads the output to its end and then collects the child, both
 * under one deadline. An id or descriptor of -1 means there is nothing left to kill or close.
 */
#include "ChildRun.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <thread>
#include <utility>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SILOMA_CHILD_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SILOMA_CHILD_LEAK_CHECK 1
#endif
#endif
#ifdef SILOMA_CHILD_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace siloma::test {

namespace {

// A pipe may take only part of a long text at once, so this goes on from what was written, and
// repeats a call that a signal broke off.
void writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

#ifdef SILOMA_CHILD_LEAK_CHECK
// Whether the process runs on one thread only. A child forked while other threads
// run has only the forking one: what the others held looks leaked there, so the
// leak check is made only for children of a process with one thread, and not in
// the descendants of a child made without it (they inherit its lost threads' memory).
bool childrenUncheckable = false;

// /proc/self/task has one entry a thread besides "." and "..". If it cannot be read the answer is
// false, which only skips the leak check.
bool onlyThread()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return false;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        count += entry->d_name[0] != '.';
    ::closedir(tasks);
    return count == 1;
}
#endif

[[noreturn]] void runChild(const std::function<std::string()>& body, int out, bool leakCheck)
{
    int code = 0;
    std::string output;
    try {
        output = body();
    } catch (const std::exception& error) {
        output = std::string("exception: ") + error.what();
        code = 3;
    } catch (...) {
        output = "unknown exception";
        code = 3;
    }
#ifndef SILOMA_CHILD_LEAK_CHECK
    static_cast<void>(leakCheck);
#else
    // Made after body has returned, so its locals are gone. The recoverable check lets the process
    // go on, so the output is still sent.
    if (code == 0 && leakCheck && __lsan_do_recoverable_leak_check() != 0)
        code = 4;
#endif
    writeAll(out, output);
    ::close(out);
    // No exit handlers: they belong to the test process.
    ::_exit(code);
}

} // namespace

bool ChildOutcome::succeeded() const
{
    // finished comes first: a status left at 0 would otherwise decode as exit code 0.
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ChildOutcome::describe() const
{
    if (!finished)
        return "killed after the deadline (it hung)";
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    const int code = WEXITSTATUS(status);
    const char* meaning = code == 3 ? " (an exception)" : code == 4 ? " (a leak)" : "";
    return "ended with exit code " + std::to_string(code) + meaning;
}

RunningChild::RunningChild(int pid, int output, std::string failure)
    : pid_(pid), output_(output), failure_(std::move(failure))
{
}

RunningChild::RunningChild(RunningChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), output_(std::exchange(other.output_, -1)), failure_(std::move(other.failure_))
{
}

RunningChild::~RunningChild()
{
    // The ids are checked because kill() with -1 would signal every process it may reach. The wait
    // afterwards leaves no zombie.
    if (output_ >= 0)
        ::close(output_);
    if (pid_ > 0) {
        int status = 0;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
}

RunningChild startInChild(const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return RunningChild(-1, -1, "pipe failed");
#ifdef SILOMA_CHILD_LEAK_CHECK
    // Decided before the fork, since the child itself always starts with a single thread.
    const bool leakCheck = !childrenUncheckable && onlyThread();
#else
    const bool leakCheck = false;
#endif
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return RunningChild(-1, -1, "fork failed");
    }
    if (child == 0) {
        ::close(channel[0]);
#ifdef SILOMA_CHILD_LEAK_CHECK
        // Changes the child's copy only, and so reaches the children it forks in turn.
        childrenUncheckable = !leakCheck;
#endif
        runChild(body, channel[1], leakCheck);
    }
    ::close(channel[1]);
    // The parent's write end is closed by now; while it was open, finish() would never see the end
    // of the output.
    return RunningChild(child, channel[0], {});
}

bool RunningChild::hasEnded() const
{
    if (pid_ <= 0)
        return true;
    // Zeroed, so that si_pid differs from pid_ when the child still runs: waitid() returns 0 then
    // as well.
    siginfo_t info{};
    // WNOWAIT leaves the child to be collected by finish().
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

ChildOutcome RunningChild::finish(std::chrono::milliseconds deadline)
{
    ChildOutcome outcome;
    if (pid_ <= 0) {
        outcome.output = failure_.empty() ? "no child to finish" : failure_;
        return outcome;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + deadline;
    // Never below 0, because poll() takes a negative time as no limit.
    const auto remainingMs = [&] {
        return static_cast<int>(
            std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
    };
    char buffer[4096];
    for (;;) {
        pollfd ready{output_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, remainingMs());
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break; // the deadline
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the child closed its end
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(output_);
    output_ = -1;
    // The output can end shortly before the process does, so the child is asked for every 5 ms.
    // One killed here leaves finished false.
    for (;;) {
        const pid_t done = ::waitpid(pid_, &outcome.status, WNOHANG);
        if (done == pid_) {
            outcome.finished = true;
            break;
        }
        if (remainingMs() == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &outcome.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The id is free for reuse once collected, so the destructor must not signal it.
    pid_ = -1;
    return outcome;
}

ChildOutcome runInChild(const std::function<std::string()>& body, std::chrono::milliseconds deadline)
{
    return startInChild(body).finish(deadline);
}

} // namespace siloma::test
