// The two syllable table windows: what each input does to a shown or hidden
// window, the place kept across hiding, the unscaled geometry in device pixels
// on the screen the test runs on, and the pictures as shown.

#include "HiraganaUnit.h"
#include "KatakanaUnit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A stand-in for the main window (a dialog, for its default and cancel
// buttons): the owner, with its "Дальше!" button.
struct Owner {
    Owner()
    {
        window.setWindowTitle(QStringLiteral("Siloma"));
        window.resize(645, 287);
        next = new QPushButton(QStringLiteral("Дальше!"), &window);
        next->setObjectName(QStringLiteral("ShowNextBtn"));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QDialog window;
    QPushButton* next = nullptr;
};

// What the main window does on "Годзюон - хирагана" and "Годзюон - катакана".
// What the main window's table buttons do.
void openFrom(Owner& owner, QWidget& table)
{
    owner.next->setFocus();
    auto* window = qobject_cast<TableWindow*>(&table);
    ASSERT_NE(window, nullptr);
    window->present();
}

struct TableKind {
    const char* name;
    std::function<std::unique_ptr<TableWindow>(QWidget*)> make;
    const char* caption;
    const char* pictureName;
    QRect pictureRect; // device pixels
    const char* resource;
};

const TableKind kinds[] = {
    {"hiragana",
     [](QWidget* owner) { return std::make_unique<THiraganaDisplayWnd>(owner); },
     "Годзюон (таблица знаков) хираганы",
     "HiraganaImg",
     {7, 7, 650, 650},
     ":/hiragana-table.png"},
    {"katakana",
     [](QWidget* owner) { return std::make_unique<TKatakanaDisplayWnd>(owner); },
     "Годзюон (таблица знаков) катаканы",
     "KatakanaImg",
     {8, 8, 651, 651},
     ":/katakana-table.png"},
};

QPushButton* closeButtonOf(QWidget& table)
{
    return table.findChild<QPushButton*>(QStringLiteral("CloseBtn"));
}

QRect inDevicePixels(const QRect& logical, qreal ratio)
{
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
            qRound(logical.height() * ratio)};
}

// Inputs to a table window, and whether it is shown afterwards.
struct Step {
    const char* name;
    std::function<void(Owner&, QWidget&)> input;
    bool shownAfter;
};

const Step steps[] = {
    {"main window's button", [](Owner& o, QWidget& t) { openFrom(o, t); }, true},
    {"main window's button again", [](Owner& o, QWidget& t) { openFrom(o, t); }, true},
    {"Esc", [](Owner&, QWidget&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, true},
    {"close box", [](Owner&, QWidget& t) { t.windowHandle()->close(); }, false},
    {"main window's button after the close box", [](Owner& o, QWidget& t) { openFrom(o, t); }, true},
    {"click on Закрыть", [](Owner&, QWidget& t) { QTest::mouseClick(closeButtonOf(t), Qt::LeftButton); }, false},
    {"main window's button after Закрыть", [](Owner& o, QWidget& t) { openFrom(o, t); }, true},
    {"Enter", [](Owner&, QWidget&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, false},
    {"main window's button after Enter", [](Owner& o, QWidget& t) { openFrom(o, t); }, true},
    {"Enter with Shift, Ctrl or Alt",
     [](Owner&, QWidget&) {
         for (const Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, held);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, held | Qt::KeypadModifier);
         }
     },
     true},
    {"main window minimised", [](Owner& o, QWidget&) { o.window.showMinimized(); }, false},
    {"main window restored", [](Owner& o, QWidget&) { o.window.showNormal(); }, true},
    {"minimised itself, then the main window's button",
     [](Owner& o, QWidget& t) {
         t.showMinimized();
         openFrom(o, t);
         EXPECT_FALSE(t.isMinimized());
     },
     true},
    {"Space", [](Owner&, QWidget&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }, false},
    {"close box of a hidden window", [](Owner&, QWidget& t) { t.close(); }, false},
};

TEST(TableWindows, EachInputLeavesTheWindowShownOrHidden)
{
    for (const TableKind& kind : kinds) {
        Owner owner;
        auto table = kind.make(&owner.window);
        EXPECT_FALSE(table->isVisible()) << kind.name << ": built hidden";
        for (const Step& step : steps) {
            step.input(owner, *table);
            QCoreApplication::processEvents();
            EXPECT_EQ(table->isVisible(), step.shownAfter) << kind.name << ", " << step.name;
            EXPECT_TRUE(owner.window.isVisible()) << kind.name << ", " << step.name << ": reached the main window";
            if (step.shownAfter) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(table.get())) << kind.name << ", " << step.name;
                EXPECT_EQ(QApplication::focusWidget(), closeButtonOf(*table)) << kind.name << ", " << step.name;
            } else {
                // The window system activates the next window; the offscreen one does not.
                owner.window.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&owner.window)) << kind.name << ", " << step.name;
            }
        }
        EXPECT_EQ(owner.window.findChildren<TableWindow*>().size(), 1) << kind.name;
    }
}

TEST(TableWindows, ShowingAShownWindowActivatesItWhereItIs)
{
    for (const TableKind& kind : kinds) {
        Owner owner;
        auto table = kind.make(&owner.window);
        openFrom(owner, *table);
        ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
        owner.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner.window));
        const QPoint place = table->pos();

        openFrom(owner, *table);
        EXPECT_TRUE(QTest::qWaitForWindowActive(table.get())) << kind.name;
        EXPECT_EQ(table->pos(), place) << kind.name;
        // "Дальше!" has the main window's focus for when the learner comes back.
        EXPECT_EQ(owner.window.focusWidget(), owner.next) << kind.name;
    }
}

TEST(TableWindows, PlaceIsKeptAcrossHidingAndShowing)
{
    for (const TableKind& kind : kinds) {
        Owner owner;
        auto table = kind.make(&owner.window);
        openFrom(owner, *table);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));

        // Where the learner drags it: moved by the window system, not by the program.
        const QPoint dragged(137, 91);
        table->windowHandle()->setFramePosition(dragged);
        QCoreApplication::processEvents();
        ASSERT_EQ(table->frameGeometry().topLeft(), dragged) << kind.name;

        table->windowHandle()->close();
        QCoreApplication::processEvents();
        ASSERT_FALSE(table->isVisible()) << kind.name;
        openFrom(owner, *table);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        EXPECT_EQ(table->frameGeometry().topLeft(), dragged) << kind.name << ", after the close box";

        QTest::mouseClick(closeButtonOf(*table), Qt::LeftButton);
        openFrom(owner, *table);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        EXPECT_EQ(table->frameGeometry().topLeft(), dragged) << kind.name << ", after Закрыть";
    }
}

TEST(TableWindows, TitleBarHasTheCloseBoxOnly)
{
    for (const TableKind& kind : kinds) {
        Owner owner;
        auto table = kind.make(&owner.window);
        EXPECT_EQ(table->windowTitle(), QString::fromUtf8(kind.caption)) << kind.name;
        const Qt::WindowFlags flags = table->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window) << kind.name;
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << kind.name;
        EXPECT_TRUE(flags & Qt::WindowSystemMenuHint) << kind.name;
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << kind.name;
        EXPECT_EQ(closeButtonOf(*table)->text(), QStringLiteral("Закрыть")) << kind.name;
        EXPECT_TRUE(closeButtonOf(*table)->isDefault()) << kind.name;
    }
}

TEST(TableWindows, AreDestroyedWithTheirOwner)
{
    auto owner = std::make_unique<Owner>();
    QPointer<QWidget> hiragana = new THiraganaDisplayWnd(&owner->window);
    QPointer<QWidget> katakana = new TKatakanaDisplayWnd(&owner->window);
    hiragana->show();
    owner.reset();
    EXPECT_TRUE(hiragana.isNull());
    EXPECT_TRUE(katakana.isNull());
}

// The screen's density must not change a pixel: the same device-pixel geometry
// comes out on every screen this test is run on (see the test's CMake block).
TEST(TableWindows, GeometryIsInDevicePixelsOnThisScreen)
{
    for (const TableKind& kind : kinds) {
        Owner owner;
        auto table = kind.make(&owner.window);
        openFrom(owner, *table);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        const qreal ratio = table->devicePixelRatioF();
        EXPECT_EQ(ratio, table->screen()->devicePixelRatio());

        EXPECT_EQ(inDevicePixels(table->rect(), ratio).size(), QSize(664, 692)) << kind.name;
        EXPECT_EQ(table->minimumSize(), table->maximumSize()) << kind.name << ": fixed size";

        auto* picture = table->findChild<QLabel*>(QString::fromUtf8(kind.pictureName));
        ASSERT_NE(picture, nullptr) << kind.name;
        const QRect pictureRect = inDevicePixels(picture->geometry(), ratio);
        const QRect closeRect = inDevicePixels(closeButtonOf(*table)->geometry(), ratio);
        // Whole device pixels are exact; a position that falls between logical
        // pixels may be one device pixel off.
        const int slack = ratio == 1.0 ? 0 : 1;
        EXPECT_LE((pictureRect.topLeft() - kind.pictureRect.topLeft()).manhattanLength(), 2 * slack) << kind.name;
        EXPECT_LE(std::abs(pictureRect.width() - kind.pictureRect.width()), slack) << kind.name;
        EXPECT_LE((closeRect.topLeft() - QPoint(296, 664)).manhattanLength(), 2 * slack) << kind.name;
        EXPECT_LE(std::abs(closeRect.width() - 75) + std::abs(closeRect.height() - 25), 2 * slack) << kind.name;

        const QPixmap shown = picture->pixmap();
        if (!shown.isNull()) {
            EXPECT_EQ(shown.size(), kind.pictureRect.size()) << kind.name << ": device pixels";
            EXPECT_EQ(shown.devicePixelRatio(), ratio) << kind.name;
        }
        // Qt makes fonts in whole logical pixels: 13 device pixels at a ratio of 1,
        // the nearest whole logical size otherwise.
        const QFontInfo font(closeButtonOf(*table)->font());
        EXPECT_NEAR(font.pointSizeF() * table->logicalDpiY() / 72.0 * ratio, 13.0, ratio / 2 + 0.01)
            << kind.name << ": character height";
    }
}

// What a picture control of side x side shows of a 650 x 650 table, written out:
// at 650 the picture pixel for pixel; at 651 (a pixel source floor(x * 650 / 651))
// the first row and the first column twice, then every other pixel once, one
// pixel right and down.
QImage shownAt(const QImage& table, int side)
{
    const int repeated = side - 650; // 0 or 1
    QImage shown(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            shown.setPixel(x, y, table.pixel(std::max(0, x - repeated), std::max(0, y - repeated)));
    return shown;
}

TEST(TableWindows, PicturesAreShownPixelForPixelAndScaledTo651)
{
    for (const TableKind& kind : kinds) {
        QImage table(QString::fromUtf8(kind.resource));
        ASSERT_FALSE(table.isNull()) << kind.resource << " is not among the resources";
        ASSERT_EQ(table.size(), QSize(650, 650)) << kind.name;

        Owner owner;
        auto window = kind.make(&owner.window);
        openFrom(owner, *window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* picture = window->findChild<QLabel*>(QString::fromUtf8(kind.pictureName));
        const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // The picture is anchored at the control's top-left corner; at a device
        // pixel ratio of 2 the control of 651 device pixels is one pixel larger.
        const QSize size = kind.pictureRect.size();
        const int slack = window->devicePixelRatioF() == 1.0 ? 0 : 1;
        ASSERT_LE(shown.width() - size.width(), slack) << kind.name;
        ASSERT_LE(shown.height() - size.height(), slack) << kind.name;
        ASSERT_GE(shown.width(), size.width()) << kind.name;
        ASSERT_GE(shown.height(), size.height()) << kind.name;
        // Enlarged by repeating whole pixels, never smoothed: no grey is made that
        // the picture lacks, and the type keeps its dark pixels.
        const QImage expected = shownAt(table.convertToFormat(QImage::Format_RGB32), size.width());
        const QImage inWindow = shown.copy(QRect(QPoint(0, 0), size));
        EXPECT_TRUE(inWindow == expected) << kind.name;
        const auto darkPixels = [](const QImage& image) {
            long count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
            return count;
        };
        EXPECT_GE(darkPixels(inWindow), darkPixels(table)) << kind.name;
    }
}

// Until its window is shown a table picture is not at the control's size at all,
// even once the owner's first paint has had it decoded; shown, it is the stored
// picture's 8-bit grey, not a 32-bit copy.
TEST(TableWindows, PictureIsMadeForItsControlWhenFirstShownAndStaysGrey)
{
    for (const TableKind& kind : kinds) {
        Owner owner;
        auto window = kind.make(&owner.window);
        auto* picture = window->findChild<QLabel*>(QString::fromUtf8(kind.pictureName));
        ASSERT_NE(picture, nullptr) << kind.name;
        owner.window.repaint(); // the owner's paint, then the queued decoding
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_TRUE(window->pictureDecoded()) << kind.name;
        EXPECT_TRUE(picture->pixmap().isNull()) << kind.name << ": made before the window was shown";

        openFrom(owner, *window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QPixmap shown = picture->pixmap();
        ASSERT_FALSE(shown.isNull()) << kind.name;
        EXPECT_EQ(shown.toImage().format(), QImage::Format_Grayscale8) << kind.name;
    }
}

} // namespace
