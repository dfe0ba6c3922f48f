#pragma once
// The one way the program reports an error: a modal box captioned with the
// application's title, the critical icon and one OK button; and its notice box,
// with the information icon. Handlers run behind
// guard(), so that no exception ever reaches Qt's event loop.

#include <QString>

#include <exception>
#include <utility>

namespace siloma {

// The message as the box shows it: "." is appended unless the message is empty
// or already ends in a character whose code is no greater than that of ".".
QString withFullStop(const QString& message);

// Shows the error box modally and returns when the user has closed it.
void showErrorBox(const QString& message);

// Shows a notice modally, one that reports no error but what the program did
// (a damaged file kept aside): the box captioned with the application's title,
// with the information icon and one "ОК" button. The message is shown as it is.
void showNoticeBox(const QString& message);

// While the desktop session ends, no box may wait for the learner: the session
// manager or the system ends the process soon after asking, and a box would hold
// the end, and what it still has to write, until then. While this is on,
// showErrorBox and showNoticeBox show nothing and return at once: the text the box
// would show goes to the system's log (syslog on POSIX systems, the debugger's
// output through OutputDebugStringW on Windows) and to standard error, as
// "siloma: <text>". Off at start.
void setReportingWithoutBoxes(bool on);
bool reportingWithoutBoxes();

// Text of an exception escaping a handler (std::exception::what() read as UTF-8).
QString messageOf(const std::exception& error);

// Runs fn; an exception that escapes it goes to the error box and the caller
// carries on. Returns false when fn did not complete.
template <class Fn>
bool guard(Fn&& fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception& error) {
        showErrorBox(messageOf(error));
    } catch (...) {
        showErrorBox(QString());
    }
    return false;
}

} // namespace siloma
