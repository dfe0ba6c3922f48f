// The reading box: read-only when made; its text laid out in its own font from
// the moment it is shown, however often the font changed before, and at once
// after that; the font changes before it is shown wait.

#include "ReadingBox.h"

#include "PanelPictureStyle.h"

#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The height of the cursor as the line edit lays its text out: the layout's line
// height, in the font the text is laid out in.
int cursorHeight(const QLineEdit& box)
{
    return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().height();
}

QFont pixelFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

TEST(ReadingBox, IsMadeReadOnlyAsAChildOfItsParent)
{
    QDialog window;
    auto* box = new siloma::ReadingBox(&window);
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_FALSE(box->isWindow());
    EXPECT_TRUE(box->isReadOnly());
}

TEST(ReadingBox, AfterItsFirstPaintItsPanelComesFromAPicture)
{
    QDialog window;
    auto* box = new siloma::ReadingBox(&window);
    EXPECT_EQ(qobject_cast<const siloma::PanelPictureStyle*>(box->style()), nullptr)
        << "nothing made for it at start-up";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->repaint();
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(qobject_cast<const siloma::PanelPictureStyle*>(box->style()), nullptr)
        << "drawn again at every press, its panel comes from a picture";
}

TEST(ReadingBox, LaysItsTextOutInItsOwnFontOnceShownAndAtOnceAfter)
{
    // Beside it, Qt's own line edit through the same changes.
    QDialog window;
    window.setFont(pixelFont(10));
    auto* box = new siloma::ReadingBox(&window);
    auto* plain = new QLineEdit(&window);
    plain->move(0, 100);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(box), plain}) {
        edit->resize(300, 80);
        edit->setFont(pixelFont(20));
        edit->setText(QStringLiteral("ка"));
        edit->setFont(pixelFont(40));
    }
    EXPECT_FALSE(box->fontSettled());
    EXPECT_LT(cursorHeight(*box), 40) << "a font change before the box is shown waits";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(box->fontSettled());
    EXPECT_GE(cursorHeight(*box), 40);
    EXPECT_EQ(cursorHeight(*box), cursorHeight(*plain));
    EXPECT_EQ(box->text(), QStringLiteral("ка"));
    EXPECT_EQ(box->font().pixelSize(), 40);

    for (QLineEdit* edit : {static_cast<QLineEdit*>(box), plain})
        edit->setFont(pixelFont(60));
    EXPECT_GE(cursorHeight(*box), 60);
    EXPECT_EQ(cursorHeight(*box), cursorHeight(*plain));
}

} // namespace
