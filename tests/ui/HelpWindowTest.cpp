// The help window, opened modally as "Справка" opens it, from a temporary folder
// that is the current directory: what each input does, the text as loaded from
// the file, the error box for a file that cannot be read, placement, scroll bars
// and the scaling for the screen's density.

#include "DisplayScaling.h"
#include "HelpWndUnit.h"
#include "HiraganaUnit.h"
#include "InTemporaryFolder.h"
#include "ScreenUnderTest.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <vector>

namespace {

// exec() result of a window that the input left open (the driver then closes it).
constexpr int StillOpen = -7;

// Handles every modal window that comes up while it lives, so that no test waits
// for a person: an error box is recorded and closed with its OK button; the help
// window, once active, is handed to whileOpen and then closed with StillOpen if
// it is still shown. After ten seconds whatever is modal is closed and the test fails.
class ModalDriver : public QObject {
public:
    struct ErrorBox {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    std::function<void(THelpWnd&)> whileOpen;
    std::vector<ErrorBox> boxes;
    QStringList seen; // "box" or "help", in the order they came up

    ModalDriver()
    {
        connect(&timer_, &QTimer::timeout, this, &ModalDriver::tick);
        timer_.start(10);
    }
    ~ModalDriver() override { EXPECT_LT(ticks_, deadlineTicks) << "a modal window was left open"; }

private:
    static constexpr int deadlineTicks = 1000;

    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (++ticks_ >= deadlineTicks) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            seen << QStringLiteral("box");
            boxes.push_back({box->windowTitle(), box->text(), box->icon()});
            box->button(QMessageBox::Ok)->click();
        } else if (auto* help = qobject_cast<THelpWnd*>(modal);
                   help && help->isVisible() && help->isActiveWindow() && help != handled_) {
            handled_ = help;
            seen << QStringLiteral("help");
            if (whileOpen)
                whileOpen(*help);
            QCoreApplication::processEvents();
            if (help->isVisible())
                help->done(StillOpen);
        }
    }

    QTimer timer_;
    int ticks_ = 0;
    QPointer<THelpWnd> handled_; // null again once that window is destroyed
};

QPlainTextEdit* contentOf(THelpWnd& help)
{
    return help.findChild<QPlainTextEdit*>(QStringLiteral("HelpContent"));
}

QPushButton* okOf(THelpWnd& help)
{
    return help.findChild<QPushButton*>(QStringLiteral("OKBtn"));
}

class HelpWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.entered()); }

    void writeHelp(const QByteArray& bytes) const
    {
        siloma::test::writeBytes(folder_.filePath(QStringLiteral("Help.txt")).toStdString(), bytes.toStdString());
    }

    // One press of "Справка": build, show modally, destroy. whileOpen runs while
    // the window is up; the result is exec()'s.
    int openHelp(std::function<void(THelpWnd&)> whileOpen = {})
    {
        driver_.whileOpen = std::move(whileOpen);
        THelpWnd help;
        return help.exec();
    }

    // The text that the help window shows for the current Help.txt.
    QString shownText()
    {
        QString text;
        openHelp([&](THelpWnd& help) { text = contentOf(help)->toPlainText(); });
        return text;
    }

    siloma::test::InTemporaryFolder folder_;
    ModalDriver driver_;
};

struct Input {
    const char* name;
    std::function<void(THelpWnd&)> press;
    int result;
};

void key(int k)
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k));
}

const Input inputs[] = {
    {"click on OK", [](THelpWnd& h) { QTest::mouseClick(okOf(h), Qt::LeftButton); }, THelpWnd::ResultOk},
    {"Enter on OK",
     [](THelpWnd& h) {
         okOf(h)->setFocus();
         key(Qt::Key_Return);
     },
     THelpWnd::ResultOk},
    {"keypad Enter on OK",
     [](THelpWnd& h) {
         okOf(h)->setFocus();
         key(Qt::Key_Enter);
     },
     THelpWnd::ResultOk},
    {"Space on OK",
     [](THelpWnd& h) {
         okOf(h)->setFocus();
         key(Qt::Key_Space);
     },
     THelpWnd::ResultOk},
    {"Tab, then Enter",
     [](THelpWnd&) {
         key(Qt::Key_Tab);
         key(Qt::Key_Return);
     },
     THelpWnd::ResultOk},
    {"close box", [](THelpWnd& h) { h.windowHandle()->close(); }, THelpWnd::ResultCancel},
    {"Enter in the text box", [](THelpWnd&) { key(Qt::Key_Return); }, StillOpen},
    {"keypad Enter in the text box", [](THelpWnd&) { key(Qt::Key_Enter); }, StillOpen},
    {"Esc in the text box", [](THelpWnd&) { key(Qt::Key_Escape); }, StillOpen},
    {"Esc on OK",
     [](THelpWnd& h) {
         okOf(h)->setFocus();
         key(Qt::Key_Escape);
     },
     StillOpen},
};

TEST_F(HelpWindow, EachInputClosesWithItsResultOrDoesNothing)
{
    writeHelp("Some help.\r\nSecond line.\r\n");
    for (const Input& input : inputs) {
        bool focusStartsInText = false;
        const int result = openHelp([&](THelpWnd& help) {
            focusStartsInText = QApplication::focusWidget() == contentOf(help);
            input.press(help);
        });
        EXPECT_TRUE(focusStartsInText) << input.name;
        EXPECT_EQ(result, input.result) << input.name;
    }
    EXPECT_TRUE(driver_.boxes.empty());
}

TEST_F(HelpWindow, TextIsReadOnlyAndCanBeCopied)
{
    writeHelp("\xD2\xE5\xEA\xF1\xF2"); // "Текст"
    QString copied;
    QString afterTyping;
    openHelp([&](THelpWnd& help) {
        QTest::keyClicks(contentOf(help), QStringLiteral("xyz"));
        QTest::keyClick(contentOf(help), Qt::Key_Delete);
        QTest::keyClick(contentOf(help), Qt::Key_Backspace);
        afterTyping = contentOf(help)->toPlainText();
        QApplication::clipboard()->clear();
        QTest::keyClick(contentOf(help), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(contentOf(help), Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
    });
    EXPECT_EQ(afterTyping, QString::fromUtf8("Текст"));
    EXPECT_EQ(copied, QString::fromUtf8("Текст"));
}

TEST_F(HelpWindow, CrLfAndLfGiveTheSameLines)
{
    writeHelp("first\r\n\r\nthird\r\nfourth\r\n");
    const QString withCrLf = shownText();
    writeHelp("first\n\nthird\nfourth\n");
    const QString withLf = shownText();
    EXPECT_EQ(withCrLf, QStringLiteral("first\n\nthird\nfourth"));
    EXPECT_EQ(withLf, withCrLf);
}

TEST_F(HelpWindow, Windows1251BytesShowAsCyrillic)
{
    writeHelp("\xD1\xEF\xF0\xE0\xE2\xEA\xE0: \xA8\xEB\xEA\xE0 \xE8 \xB8\xE6 \x97 \xAB\xEE\xE1\xE0\xBB");
    EXPECT_EQ(shownText(), QString::fromUtf8("Справка: Ёлка и ёж — «оба»"));
}

TEST_F(HelpWindow, MarkupIsShownLiterally)
{
    const QByteArray markup = "<b>bold</b> <i>&amp;</i>\r\n{\\rtf1\\ansi {\\b bold}}";
    writeHelp(markup);
    EXPECT_EQ(shownText(), QString::fromLatin1(markup).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

struct Unreadable {
    const char* name;
    std::function<void(const QString& folder)> prepare;
    const char* systemText;
};

const Unreadable unreadable[] = {
    {"missing file", [](const QString&) {}, "No such file or directory"},
    {"folder named Help.txt", [](const QString& folder) { QDir(folder).mkdir(QStringLiteral("Help.txt")); },
     "Is a directory"},
};

TEST_F(HelpWindow, UnreadableFileShowsOneErrorBoxThenAnEmptyWindow)
{
    for (const Unreadable& c : unreadable) {
        c.prepare(folder_.path());
        driver_.boxes.clear();
        driver_.seen.clear();
        QString text = QStringLiteral("not shown");
        openHelp([&](THelpWnd& help) { text = contentOf(help)->toPlainText(); });

        EXPECT_EQ(driver_.seen, QStringList({QStringLiteral("box"), QStringLiteral("help")})) << c.name;
        ASSERT_EQ(driver_.boxes.size(), 1u) << c.name;
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("Help.txt"));
        EXPECT_EQ(driver_.boxes[0].text,
                  QStringLiteral("Cannot open file \"%1\". %2.").arg(path, QString::fromUtf8(c.systemText)))
            << c.name;
        EXPECT_EQ(driver_.boxes[0].title, QStringLiteral("Siloma")) << c.name;
        EXPECT_EQ(driver_.boxes[0].icon, QMessageBox::Critical) << c.name;
        EXPECT_EQ(text, QString()) << c.name;
    }
}

TEST_F(HelpWindow, EveryOpeningReadsTheFileAgain)
{
    EXPECT_EQ(shownText(), QString());
    EXPECT_EQ(driver_.boxes.size(), 1u);
    writeHelp("now there");
    EXPECT_EQ(shownText(), QStringLiteral("now there"));
    writeHelp("changed");
    EXPECT_EQ(shownText(), QStringLiteral("changed"));
    EXPECT_EQ(driver_.boxes.size(), 1u);
}

TEST_F(HelpWindow, IsCentredAtEveryOpening)
{
    writeHelp("text");
    for (int opening = 0; opening < 2; ++opening) {
        QPoint offCentre;
        openHelp([&](THelpWnd& help) {
            offCentre = help.frameGeometry().center() - help.screen()->availableGeometry().center();
            help.move(5, 5); // where the learner may drag it: forgotten by the next window
        });
        EXPECT_LE(std::abs(offCentre.x()), 1) << "opening " << opening;
        EXPECT_LE(std::abs(offCentre.y()), 1) << "opening " << opening;
    }
}

// A click delivered as the window system delivers it, to the window, so that
// Qt's modal blocking applies (a click sent to the widget itself would skip it).
void clickThroughWindowSystem(QWidget* control)
{
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
    QCoreApplication::processEvents();
}

TEST_F(HelpWindow, OtherWindowsTakeNoInputWhileItIsOpen)
{
    writeHelp("text");
    QWidget mainWindow;
    mainWindow.show();
    THiraganaDisplayWnd table(&mainWindow);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    auto* closeBtn = table.findChild<QPushButton*>(QStringLiteral("CloseBtn"));

    openHelp([&](THelpWnd& help) {
        EXPECT_EQ(QApplication::activeModalWidget(), &help);
        EXPECT_EQ(help.windowModality(), Qt::ApplicationModal);
        clickThroughWindowSystem(closeBtn);
        EXPECT_TRUE(table.isVisible()) << "the table window took a click";
    });
    clickThroughWindowSystem(closeBtn);
    EXPECT_FALSE(table.isVisible()) << "the table window takes clicks again";
}

TEST_F(HelpWindow, ScrollsVerticallyOnlyWhenNeededAndWrapsLongLines)
{
    struct Text {
        const char* name;
        QByteArray bytes;
        bool verticalBar;
    };
    const Text texts[] = {
        {"short", "one line", false},
        {"tall", QByteArray("line\r\n").repeated(200), true},
        {"one wide line", QByteArray("word ").repeated(400), true},
        {"one wide word", QByteArray("x").repeated(3000), true},
    };
    for (const Text& t : texts) {
        writeHelp(t.bytes);
        bool vertical = false;
        bool horizontal = true;
        int firstLineRows = 0;
        openHelp([&](THelpWnd& help) {
            QPlainTextEdit* content = contentOf(help);
            vertical = content->verticalScrollBar()->isVisible();
            horizontal = content->horizontalScrollBar()->isVisible();
            firstLineRows = content->document()->firstBlock().lineCount();
        });
        EXPECT_EQ(vertical, t.verticalBar) << t.name;
        EXPECT_FALSE(horizontal) << t.name;
        if (t.bytes.size() > 1000 && !t.bytes.contains('\n')) {
            EXPECT_GT(firstLineRows, 1) << t.name << ": wrapped at the box's width";
        }
    }
}

TEST_F(HelpWindow, FrameAndButtons)
{
    writeHelp("text");
    openHelp([&](THelpWnd& help) {
        EXPECT_EQ(help.windowTitle(), QStringLiteral("Справка"));
        const Qt::WindowFlags flags = help.windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        // (Qt adds the system menu hint to every window with a title bar.)
        EXPECT_FALSE(flags
                     & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
        EXPECT_EQ(help.minimumSize(), help.maximumSize());
        EXPECT_EQ(okOf(help)->text(), QStringLiteral("OK"));
        EXPECT_TRUE(okOf(help)->isDefault());
        EXPECT_TRUE(contentOf(help)->isReadOnly());
    });
}

// Laid out at 120 dpi and scaled by the text height of Tahoma (21 at 120 dpi):
// the expected sizes for the screen this test is run on, whose density its CMake
// block states.
TEST_F(HelpWindow, IsScaledForTheScreenDensity)
{
    struct Layout {
        int dpi;
        int characterHeight;
        QSize client;
        QRect content;
        QRect ok;
    };
    const Layout layouts[] = {
        {96, 14, {561, 377}, {6, 6, 549, 334}, {247, 345, 75, 25}},       // text height 17
        {120, 17, {693, 466}, {8, 8, 677, 412}, {305, 426, 93, 31}},      // the design
        {144, 20, {792, 533}, {9, 9, 774, 471}, {349, 487, 106, 35}},     // text height 24
        {180, 26, {1023, 688}, {12, 12, 999, 608}, {450, 629, 138, 46}},  // 144 dpi, QT_SCALE_FACTOR 1.25: 31
        {192, 27, {1089, 732}, {13, 13, 1063, 647}, {479, 669, 146, 49}}, // text height 33
    };
    const int dpi = siloma::test::statedScreenDensity();
    ASSERT_NE(dpi, 0) << "SILOMA_TEST_SCREEN_DENSITY names the screen's density (see the CMake block)";
    const Layout* expected = nullptr;
    for (const Layout& layout : layouts) {
        if (layout.dpi == dpi)
            expected = &layout;
    }
    ASSERT_NE(expected, nullptr) << "no expectation for " << dpi << " dpi";
    writeHelp("text");
    THelpWnd help;
    if (QFontInfo(help.font()).family() != QStringLiteral("Tahoma"))
        GTEST_SKIP() << "Tahoma is not installed: the text heights differ";
    EXPECT_EQ(qRound(siloma::screenDensity(help.screen())), dpi) << "the density the program took";
    // In device pixels: exact where Qt draws one device pixel per widget pixel,
    // within one where the window system imposes a ratio.
    const qreal ratio = help.devicePixelRatioF();
    const int slack = ratio == 1.0 ? 0 : 1;
    const auto device = [ratio](const QRect& r) {
        return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
                     qRound(r.height() * ratio));
    };
    const auto expectNear = [slack](const QRect& shown, const QRect& wanted, const char* what) {
        EXPECT_LE(std::abs(shown.x() - wanted.x()) + std::abs(shown.y() - wanted.y())
                      + std::abs(shown.width() - wanted.width()) + std::abs(shown.height() - wanted.height()),
                  4 * slack)
            << what << ": " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    };
    EXPECT_NEAR(help.font().pixelSize() * ratio, expected->characterHeight, ratio / 2);
    expectNear(device(help.rect()), QRect(QPoint(0, 0), expected->client), "client area");
    EXPECT_EQ(help.minimumSize(), help.size());
    expectNear(device(contentOf(help)->geometry()), expected->content, "text box");
    expectNear(device(okOf(help)->geometry()), expected->ok, "OK");
}

} // namespace
