// The error box: its text rule, its look, and the guard that sends an escaping
// exception there and lets the program carry on.

#include "ErrorDisplay.h"
#include "Handlers.h"
#include "ModalBoxRecorder.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using siloma::test::ModalBoxRecorder;

struct FullStopCase {
    const char16_t* message;
    const char16_t* shown;
};

class WithFullStop : public testing::TestWithParam<FullStopCase> {};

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
    const bool completed = siloma::guard([&] {
        throw std::runtime_error("Cannot open file \"Help.txt\". No such file or directory");
        restRan = true; // skipped, as the rest of a failing handler is
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(restRan);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Cannot open file \"Help.txt\". No such file or directory."));

    EXPECT_TRUE(siloma::guard([] {}));
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST(Guard, AnExceptionOfAnyOtherTypeShowsAnEmptyBox)
{
    ModalBoxRecorder recorder;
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
        lastSender = Sender;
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

} // namespace
