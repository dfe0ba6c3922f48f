// The error box: its text rule, its look, and the guard that sends an escaping
// exception there and lets the program carry on; with boxes held (the end of the
// desktop session), the system's log in its place.

#include "ErrorDisplay.h"
#include "Handlers.h"
#include "ModalBoxRecorder.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#ifdef __linux__
#include "Privileges.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#endif

namespace {

using siloma::test::ModalBoxRecorder;

// Follows an error from the thrown exception to the box the user sees. The text is taken from the
// exception, given a full stop where the rule asks for one, and shown in a modal box; guard()
// wraps this round a callable, and bindHandler() does the same for a signal's handler. A
// ModalBoxRecorder created before the failing call collects the boxes, so the tests can check
// their number and content afterwards.
struct FullStopCase {
    const char16_t* message;
    const char16_t* shown;
};

class WithFullStop : public testing::TestWithParam<FullStopCase> {};

// The last code is compared with that of '.', 0x2E. The '0' of "code 0" is 0x30, above it, so a
// stop is added; a tab is 0x09, below it, so the text stays. An empty message has no last code and
// stays empty.
TEST_P(WithFullStop, AppendsAFullStopUnlessTheLastCodeIsAtMostThatOfTheFullStop)
{
    EXPECT_EQ(siloma::withFullStop(QString::fromUtf16(GetParam().message)), QString::fromUtf16(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, WithFullStop,
    testing::Values(FullStopCase{u"", u""},
                    FullStopCase{u"Unable to write to ./siloma.ini", u"Unable to write to ./siloma.ini."},
                    FullStopCase{u"Done.", u"Done."},                                    // '.' itself
                    FullStopCase{u"Wow!", u"Wow!"},                                      // 0x21
                    FullStopCase{u"(see above)", u"(see above)"},                        // 0x29
                    FullStopCase{u"a, b,", u"a, b,"},                                    // 0x2C
                    FullStopCase{u"dash -", u"dash -"},                                  // 0x2D
                    FullStopCase{u"trailing blank ", u"trailing blank "},                // 0x20
                    FullStopCase{u"tab\t", u"tab\t"}, FullStopCase{u"path/", u"path/."}, // 0x2F: just above
                    FullStopCase{u"code 0", u"code 0."}, FullStopCase{u"Файл не найден", u"Файл не найден."},
                    FullStopCase{u"x", u"x."}),
    [](const testing::TestParamInfo<FullStopCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ErrorDisplay, MessageOfReadsWhatAsUtf8)
{
    // The text comes back without a full stop; that is added later, on the way to the box.
    EXPECT_EQ(siloma::messageOf(std::runtime_error("Ошибка: файл")), QStringLiteral("Ошибка: файл"));
}

TEST(ErrorDisplay, ShowsOneCriticalBoxCaptionedSilomaWithOneOkButton)
{
    ModalBoxRecorder recorder;
    siloma::showErrorBox(QStringLiteral("Unable to write to ./siloma.ini"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    const auto& box = recorder.boxes.front();
    EXPECT_EQ(box.title, QStringLiteral("Siloma"));
    EXPECT_EQ(box.text, QStringLiteral("Unable to write to ./siloma.ini."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
}

TEST(ErrorDisplay, ANoticeIsAnInformationBoxCaptionedSilomaWithOneOkButton)
{
    ModalBoxRecorder recorder;
    siloma::showNoticeBox(QStringLiteral("Файл итогов ./siloma-progress.ini не прочитан: он пуст"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    const auto& box = recorder.boxes.front();
    EXPECT_EQ(box.title, QStringLiteral("Siloma"));
    EXPECT_EQ(box.text, QStringLiteral("Файл итогов ./siloma-progress.ini не прочитан: он пуст"));
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("ОК")}); // Cyrillic
}

TEST(Guard, AnEscapingExceptionShowsOneBoxAndTheCallerCarriesOn)
{
    ModalBoxRecorder recorder;
    bool restRan = false;
    // The result tells whether the callable ran to its end: false after an exception, true
    // otherwise.
    const bool completed = siloma::guard([&] {
        throw std::runtime_error("Cannot open file \"Help.txt\". No such file or directory");
        restRan = true; // skipped, as the rest of a failing handler is
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(restRan);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // Only the end of the text counts: the stop inside the message does not matter, and the final
    // 'y' gets one.
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Cannot open file \"Help.txt\". No such file or directory."));

    EXPECT_TRUE(siloma::guard([] {}));
    // Still the one box from the failure above, so a successful call shows none.
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST(Guard, AnExceptionOfAnyOtherTypeShowsAnEmptyBox)
{
    ModalBoxRecorder recorder;
    // An int has no what() to read, so the text is empty, and the full stop rule leaves it so. The
    // box is shown all the same.
    EXPECT_FALSE(siloma::guard([] { throw 42; }));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, QString());
}

// A handler bound to a button: a click whose handler throws shows one box and
// the next click runs the handler again.
class Counter : public QObject {
public:
    int runs = 0;
    QObject* lastSender = nullptr;
    void CountingClick(QObject* Sender)
    {
        // Stored before the throw, so the sender can be checked even after the failing click.
        lastSender = Sender;
        // The count is raised before the test, so the first click throws at 1 and the second
        // passes at 2.
        if (++runs == 1)
            throw std::runtime_error("first click fails");
    }
};

TEST(BindHandler, AThrowingHandlerShowsOneBoxAndTheEventLoopCarriesOn)
{
    ModalBoxRecorder recorder;
    QPushButton button(QStringLiteral("Go"));
    Counter counter;
    siloma::bindHandler(&button, &QPushButton::clicked, &counter, &Counter::CountingClick);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("first click fails."));
    EXPECT_EQ(counter.lastSender, &button);

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(counter.runs, 2);
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

#ifdef __linux__
// While boxes are held, the box's text goes to the system's log. The log's socket
// (/dev/log, where syslog() sends) is the test's own: the child has a /dev of its
// own, a private mount that never reaches the machine's.
std::string loggedWithHeldBoxes()
{
    return siloma::test::runAsRoot([]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "skip: no private mount namespace: " + std::string(std::strerror(errno));
        if (::mount("siloma-test-dev", "/dev", "tmpfs", 0, "mode=0755") != 0)
            return "skip: no private /dev: " + std::string(std::strerror(errno));
        const int log = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "/dev/log");
        if (log < 0 || ::bind(log, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return "error: no socket at /dev/log: " + std::string(std::strerror(errno));
        const timeval wait{5, 0};
        ::setsockopt(log, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        siloma::setReportingWithoutBoxes(true);
        siloma::showErrorBox(QStringLiteral("Unable to write to ./siloma.ini"));
        char message[1024];
        const ssize_t got = ::recv(log, message, sizeof message, 0);
        if (got <= 0)
            return "error: nothing logged: " + std::string(std::strerror(errno));
        return std::string(message, static_cast<std::size_t>(got));
    });
}

TEST(HeldBoxes, AnErrorGoesToTheSystemsLogInTheWordsOfTheBox)
{
    const std::string logged = loggedWithHeldBoxes();
    SILOMA_SKIP_IF_NO_CHILD(logged);
    // syslog's form: <facility * 8 + level>, the time, the program[its id]: the text.
    // LOG_USER (1) and LOG_ERR (3) give 11.
    EXPECT_TRUE(logged.starts_with("<11>")) << logged;
    EXPECT_NE(logged.find(" siloma["), std::string::npos) << logged;
    EXPECT_TRUE(logged.ends_with("]: Unable to write to ./siloma.ini.")) << logged;
}
#endif

} // namespace
