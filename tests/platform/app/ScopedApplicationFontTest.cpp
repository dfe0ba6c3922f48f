// The application's font changed for a while: the given font while the scope
// lasts, in every widget made then; the application's own font again afterwards,
// in those widgets too.

#include "ScopedApplicationFont.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives the tests fonts that differ from the application's current font only in pixel size, so
// that a size tells which font a widget has. The tests open a ScopedApplicationFont in an inner
// block, look at widgets made before and during it, and look again once the block has ended. The
// sizes 41, 23 and 17 stand for the scope's font, a font set on a widget and a later change of it.
QFont pixelFont(int pixels)
{
    QFont font(QApplication::font());
    font.setPixelSize(pixels);
    return font;
}

TEST(ScopedApplicationFont, IsTheFontWhileItLastsAndTheApplicationsOwnAfter)
{
    const QFont own = QApplication::font();
    // If the application's font already had this size, the checks inside the scope could not tell
    // the two fonts apart.
    ASSERT_NE(own.pixelSize(), 41);
    // Declared outside the block, so that these widgets outlive the scope and can be checked after
    // it.
    std::unique_ptr<QLabel> label;
    std::unique_ptr<QLineEdit> box;
    QLabel before(QStringLiteral("Оба"));
    {
        const siloma::ScopedApplicationFont scoped(pixelFont(41));
        ASSERT_TRUE(scoped.changed());
        EXPECT_EQ(QApplication::font().pixelSize(), 41);
        label = std::make_unique<QLabel>(QStringLiteral("Набор символов"));
        box = std::make_unique<QLineEdit>();
        EXPECT_EQ(label->font().pixelSize(), 41);
        EXPECT_EQ(before.font(), own); // before the event loop runs
        EXPECT_EQ(box->font().pixelSize(), 41);
    }
    EXPECT_EQ(QApplication::font(), own);
    EXPECT_EQ(label->font(), own);
    EXPECT_EQ(box->font(), own);
    EXPECT_EQ(before.font(), own);
}

TEST(ScopedApplicationFont, AChildMadeWhileItLastsTakesItsParentsFont)
{
    QWidget window;
    window.setFont(pixelFont(23));
    std::unique_ptr<QLabel> loose;
    QLabel* child = nullptr;
    {
        const siloma::ScopedApplicationFont scoped(pixelFont(41));
        child = new QLabel(QStringLiteral("Хирагана"), &window);
        loose = std::make_unique<QLabel>(QStringLiteral("Катакана"));
        EXPECT_EQ(child->font().pixelSize(), 23);
        // Made without a parent while the scope lasts, then given one: from here it must follow
        // the window's 23, not the scope's 41.
        loose->setParent(&window);
        EXPECT_EQ(loose->font().pixelSize(), 23);
    }
    EXPECT_EQ(child->font().pixelSize(), 23);
    EXPECT_EQ(loose->font().pixelSize(), 23);
    // Both labels must still inherit from the window: had the scope left a font set on them, they
    // would not follow it from 23 to 17.
    window.setFont(pixelFont(17));
    EXPECT_EQ(child->font().pixelSize(), 17);
    EXPECT_EQ(loose->font().pixelSize(), 17);
    loose.reset();
}

TEST(ScopedApplicationFont, LeavesAWidgetsOwnFontAlone)
{
    QLabel label(QStringLiteral("Порядок отображения"));
    label.setFont(pixelFont(23));
    {
        const siloma::ScopedApplicationFont scoped(pixelFont(41));
        EXPECT_EQ(label.font().pixelSize(), 23);
    }
    EXPECT_EQ(label.font().pixelSize(), 23);
}

} // namespace
