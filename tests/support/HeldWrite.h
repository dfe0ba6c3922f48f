#pragma once
// A write held at one step of the file access (its test seam) in a child process,
// while the test looks at the folder from another process: what another user could
// open then, what a clean-up elsewhere removes.

#include "FileAccessSeam.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace siloma::test {

class HeldWrite {
public:
    // Runs body through runner (runInChild, runAsUser, ...: it makes the child) on a
    // thread of its own; in the child, body holds the first time it reaches step.
    HeldWrite(files::seam::Step step, std::function<std::string(const std::function<std::string()>&)> runner,
              std::function<std::string()> body);
    ~HeldWrite(); // lets the write go on and waits for it
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;

    // Whether the child reached the step within wait (and holds there).
    bool waitUntilHeld(std::chrono::milliseconds wait);
    // Lets the write go on and returns what body (or the runner) returned.
    std::string finish();

private:
    int held_[2] = {-1, -1}; // the child says it holds
    int go_[2] = {-1, -1};   // the test lets it go on
    std::string result_;
    std::thread thread_;
};

} // namespace siloma::test
