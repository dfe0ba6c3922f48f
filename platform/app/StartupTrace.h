#pragma once
// Start-up trace points. Start-up calls startupMark() as each of its steps ends,
// with the step's name. The calls go to siloma_startup_mark() when a library
// loaded into the process defines it (the start-up benchmark preloads one that
// records the times); otherwise the weak reference is null and a mark costs one
// comparison and prints nothing. The program reads no switch of its own for this.

extern "C" {
#if defined(__ELF__)
// phase: a string literal naming the step that has just ended.
__attribute__((weak)) void siloma_startup_mark(const char* phase);
#endif
}

namespace siloma {

inline void startupMark([[maybe_unused]] const char* phase) noexcept
{
#if defined(__ELF__)
    if (siloma_startup_mark != nullptr)
        siloma_startup_mark(phase);
#endif
}

// value, after marking phase: for marks between the members a constructor makes.
template <class T>
T&& afterStartupMark(T&& value, const char* phase) noexcept
{
    startupMark(phase);
    return static_cast<T&&>(value);
}

} // namespace siloma
