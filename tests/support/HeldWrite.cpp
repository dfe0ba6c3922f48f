/*
 * Stops a child's write at a chosen step by means of two pipes: the child reports on one that it
 * holds, then blocks reading the other until the test lets it go. The runner and its child are
 * served by a separate thread, so the test can look around meanwhile. finish() releases the child,
 * joins the thread and only then reads the result.
 */
#include "HeldWrite.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace siloma::test {

namespace {

// The child's side (one held write a child): set before the hook is.
files::seam::Step heldStep;
int heldOut = -1;
int goIn = -1;
bool alreadyHeld = false;

bool holdAtStep(files::seam::Step step)
{
    if (step != heldStep || alreadyHeld)
        return false;
    // Set before blocking, so later visits to the same step pass straight through.
    alreadyHeld = true;
    const char sign = 'h';
    if (::write(heldOut, &sign, 1) != 1)
        return false;
    char answer = 0;
    // Ends on the sent byte or, with 0, once every write end is closed.
    while (::read(goIn, &answer, 1) < 0 && errno == EINTR) {
    }
    return false; // the step goes on as it would have
}

void closeBoth(int (&ends)[2])
{
    for (int& end : ends) {
        if (end >= 0)
            ::close(end);
        // Marked as closed, so finish() can run again from the destructor.
        end = -1;
    }
}

} // namespace

HeldWrite::HeldWrite(files::seam::Step step, std::function<std::string(const std::function<std::string()>&)> runner,
                     std::function<std::string()> body)
{
    if (::pipe(held_) != 0 || ::pipe(go_) != 0) {
        result_ = "error: no pipes";
        return;
    }
    thread_ = std::thread([this, step, runner = std::move(runner), body = std::move(body)] {
        // The closures below belong to the child's copies of the descriptors, so runner must call
        // this in another process.
        result_ = runner([&] {
            ::close(held_[0]);
            ::close(go_[1]);
            heldStep = step;
            heldOut = held_[1];
            goIn = go_[0];
            alreadyHeld = false;
            files::seam::setFailHook(holdAtStep);
            std::string result = body();
            files::seam::setFailHook(nullptr);
            return result;
        });
    });
}

HeldWrite::~HeldWrite()
{
    finish();
}

bool HeldWrite::waitUntilHeld(std::chrono::milliseconds wait)
{
    if (held_[0] < 0)
        return false;
    pollfd ready{held_[0], POLLIN, 0};
    int polled = 0;
    while ((polled = ::poll(&ready, 1, static_cast<int>(wait.count()))) < 0 && errno == EINTR) {
    }
    char sign = 0;
    // Takes the sign out of the pipe, so a hold is reported once.
    return polled == 1 && ::read(held_[0], &sign, 1) == 1;
}

std::string HeldWrite::finish()
{
    if (go_[1] >= 0) {
        const char go = 'g';
        [[maybe_unused]] const ssize_t sent = ::write(go_[1], &go, 1);
    }
    closeBoth(go_); // a child that had not yet held goes on without holding
    if (thread_.joinable())
        thread_.join();
    closeBoth(held_);
    return result_;
}

} // namespace siloma::test
