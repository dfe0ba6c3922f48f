// Density scaling: the rounding, the text height rule, a widget tree laid out at
// 120 dpi scaled for other densities, and the user's scale factors that the
// program takes over from Qt.

#include "Density.h"
#include "DisplayScaling.h"
#include "FontSetup.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Tahoma's usWinAscent, usWinDescent and units per em.
constexpr siloma::FontUnits tahoma{2049, 423, 2048};

TEST(Density, MulDivRoundsHalvesAwayFromZero)
{
    struct Case {
        int n, num, den, result;
    };
    for (const Case& c :
         {Case{645, 12, 16, 484}, Case{287, 12, 16, 215}, Case{2, 3, 4, 2}, Case{1, 1, 2, 1}, Case{3, 1, 2, 2},
          Case{-3, 1, 2, -2}, Case{-1, 1, 3, 0}, Case{13, 96, 120, 10}, Case{13, 144, 120, 16}, Case{7, 5, -2, -18}})
        EXPECT_EQ(siloma::mulDiv(c.n, c.num, c.den), c.result) << c.n << " * " << c.num << " / " << c.den;
}

TEST(Density, DesignerPointSizesAreTheTabledPixelHeightsAt120Dpi)
{
    EXPECT_EQ(siloma::designPixelHeight(8), 13);
    EXPECT_EQ(siloma::designPixelHeight(10), 17);
    EXPECT_EQ(siloma::designPixelHeight(14), 23);
    EXPECT_EQ(siloma::designPixelHeight(28), 47);
}

TEST(Density, TextHeightOfTahomaRoundsAscentAndDescentSeparately)
{
    // 13 -> 16 is the design's window font; 17 -> 21 is the labels' tabled height.
    const std::pair<int, int> cases[] = {{13, 16}, {10, 12}, {11, 13}, {17, 21}, {23, 28}, {47, 57}, {16, 19}};
    for (const auto& [characterHeight, textHeight] : cases)
        EXPECT_EQ(siloma::textHeight(tahoma, characterHeight), textHeight) << characterHeight;
}

TEST(Density, ScaleIsTextHeightOver16UnlessItIs16)
{
    struct Case {
        qreal dpi;
        int num, den;
    };
    // 96 dpi: character height 10, text height 12. 144: 16 -> 19. 192: 21 -> 25. 72: 8 -> 10.
    // The density counts as the nearest whole dpi: 96.6 is 97, where the character
    // height 13 * 97 / 120 = 10.51 rounds to 11, of text height 13 (96 would give 10).
    for (const Case& c : {Case{96, 12, 16}, Case{120, 1, 1}, Case{118, 1, 1}, Case{144, 19, 16}, Case{192, 25, 16},
                          Case{72, 10, 16}, Case{96.4, 12, 16}, Case{96.6, 13, 16}}) {
        const siloma::DensityScale scale = siloma::densityScale(tahoma, 13, c.dpi);
        if (c.num == c.den) {
            EXPECT_TRUE(scale.isIdentity()) << c.dpi;
        } else {
            EXPECT_EQ(scale.num, c.num) << c.dpi;
            EXPECT_EQ(scale.den, c.den) << c.dpi;
        }
    }
}

TEST(Density, TahomaIsReadWithItsWindowsMetrics)
{
    if (!siloma::registerTahoma())
        GTEST_SKIP() << "Tahoma is not installed";
    QFont font(siloma::TahomaFamily);
    font.setPixelSize(13);
    const siloma::FontUnits units = siloma::fontUnitsOf(font);
    EXPECT_EQ(units.ascent, tahoma.ascent);
    EXPECT_EQ(units.descent, tahoma.descent);
    EXPECT_EQ(units.unitsPerEm, tahoma.unitsPerEm);
}

// A window as a layout file leaves it: design geometry, fonts in points.
struct Tree {
    QWidget window;
    QLabel* label = new QLabel(QStringLiteral("Набор"), &window);
    QGroupBox* group = new QGroupBox(&window);
    QWidget* inGroup = new QWidget(group);
    QWidget* plain = new QWidget(&window);

    Tree()
    {
        QFont windowFont(siloma::TahomaFamily);
        windowFont.setPointSize(8);
        window.setFont(windowFont);
        window.resize(645, 287);
        QFont labelFont(siloma::TahomaFamily);
        labelFont.setPointSize(10);
        label->setFont(labelFont);
        label->setGeometry(8, 101, 126, 21);
        QFont bigFont(siloma::TahomaFamily);
        bigFont.setPointSize(28);
        group->setFont(bigFont);
        group->setGeometry(199, 128, 210, 113);
        inGroup->setGeometry(8, 22, 200, 29);
        plain->setGeometry(236, 8, 80, 80);
    }
};

TEST(Density, At120DpiGeometryStaysAndFontsGetTheirDesignPixelHeights)
{
    if (!siloma::registerTahoma())
        GTEST_SKIP() << "the rule is calibrated on Tahoma, which is not installed";
    Tree tree;
    EXPECT_TRUE(siloma::applyDensity(tree.window, 120).isIdentity());
    EXPECT_EQ(tree.window.size(), QSize(645, 287));
    EXPECT_EQ(tree.label->geometry(), QRect(8, 101, 126, 21));
    EXPECT_EQ(tree.group->geometry(), QRect(199, 128, 210, 113));
    EXPECT_EQ(tree.inGroup->geometry(), QRect(8, 22, 200, 29));
    EXPECT_EQ(tree.window.font().pixelSize(), 13);
    EXPECT_EQ(tree.label->font().pixelSize(), 17);
    EXPECT_EQ(tree.group->font().pixelSize(), 47);
    EXPECT_EQ(tree.inGroup->font().pixelSize(), 47); // inherited from the group
}

TEST(Density, At96DpiEverythingIsScaledByTwelveSixteenthsByItsEdges)
{
    if (!siloma::registerTahoma())
        GTEST_SKIP() << "the rule is calibrated on Tahoma, which is not installed";
    Tree tree;
    const siloma::DensityScale scale = siloma::applyDensity(tree.window, 96);
    EXPECT_EQ(scale.num, 12);
    EXPECT_EQ(scale.den, 16);
    EXPECT_EQ(tree.window.size(), QSize(484, 215));
    // Left 8 -> 6, right 134 -> 101 (100.5 rounds up): width 95.
    EXPECT_EQ(tree.label->geometry(), QRect(6, 76, 95, 16));
    EXPECT_EQ(tree.group->geometry(), QRect(149, 96, 158, 85));
    EXPECT_EQ(tree.inGroup->geometry(), QRect(6, 17, 150, 21));
    EXPECT_EQ(tree.plain->geometry(), QRect(177, 6, 60, 60));
    EXPECT_EQ(tree.window.font().pixelSize(), 10);
    EXPECT_EQ(tree.label->font().pixelSize(), 13);
    EXPECT_EQ(tree.group->font().pixelSize(), 35);
}

// The pixel size that a layout font gets, known before the window is built: the
// design height of its points times the scale, then divided by the device pixel
// ratio (half away from zero), and what applyDensity sets on the window's label
// (10 points) and group (28 points). 96 dpi: 12/16; 144: 19/16; 192: 25/16.
TEST(Density, ALayoutFontsPixelSizeIsKnownBeforeTheWindowIsScaled)
{
    if (!siloma::registerTahoma())
        GTEST_SKIP() << "the rule is calibrated on Tahoma, which is not installed";
    struct Case {
        qreal dpi;
        qreal devicePixelRatio;
        int tenPoints, fourteenPoints, twentyEightPoints;
    };
    const QFont windowFont(siloma::TahomaFamily, 8);
    for (const Case& c : {Case{120, 1, 17, 23, 47}, Case{96, 1, 13, 17, 35}, Case{144, 1, 20, 27, 56},
                          Case{192, 1, 27, 36, 73}, Case{192, 2, 14, 18, 37}}) {
        EXPECT_EQ(siloma::densityPixelSize(windowFont, 10, c.dpi, siloma::DesignTextHeight, c.devicePixelRatio),
                  c.tenPoints)
            << c.dpi << " dpi, ratio " << c.devicePixelRatio;
        EXPECT_EQ(siloma::densityPixelSize(windowFont, 14, c.dpi, siloma::DesignTextHeight, c.devicePixelRatio),
                  c.fourteenPoints)
            << c.dpi << " dpi, ratio " << c.devicePixelRatio;
        EXPECT_EQ(siloma::densityPixelSize(windowFont, 28, c.dpi, siloma::DesignTextHeight, c.devicePixelRatio),
                  c.twentyEightPoints)
            << c.dpi << " dpi, ratio " << c.devicePixelRatio;
        Tree tree;
        siloma::applyDensity(tree.window, c.dpi, siloma::DesignTextHeight, c.devicePixelRatio);
        EXPECT_EQ(tree.label->font().pixelSize(), c.tenPoints) << c.dpi << " dpi, ratio " << c.devicePixelRatio;
        EXPECT_EQ(tree.group->font().pixelSize(), c.twentyEightPoints) << c.dpi << " dpi, ratio " << c.devicePixelRatio;
    }
}

// The user's factors, read as Qt reads QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS
// (a factor for all screens; factors by screen position, or by name), for the
// one offscreen screen, at position 0. The settings are taken over again here, as
// the application object took them at start; afterwards, with neither set, the
// factor is 1 again.
TEST(UserScaleFactor, IsTheGlobalFactorTimesTheScreensOwn)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen)), 0);
    const QByteArray name = screen->name().toUtf8();
    struct Case {
        const char* global; // nullptr: not set
        QByteArray screens; // empty: not set
        qreal factor;
    };
    const Case cases[] = {
        {nullptr, {}, 1},
        {"1.25", {}, 1.25},
        {"2", {}, 2},
        {nullptr, "1.5", 1.5},
        {"2", "1.5", 3},
        {nullptr, name + "=1.75", 1.75},
        {"2", name + "=1.75", 3.5},
        {nullptr, "another-screen=2", 1},
        {nullptr, "1.5;2", 1.5}, // position 0 is this screen
        {nullptr, ";2", 1},      // only position 1 has a factor
        {"0", "-1", 1},          // factors must be positive
        {"many", "much", 1},     // and numbers
    };
    for (const Case& c : cases) {
        const std::string label = std::string("QT_SCALE_FACTOR=") + (c.global ? c.global : "(unset)")
                                  + " QT_SCREEN_SCALE_FACTORS="
                                  + (c.screens.isEmpty() ? "(unset)" : c.screens.toStdString());
        if (c.global != nullptr)
            qputenv("QT_SCALE_FACTOR", c.global);
        else
            qunsetenv("QT_SCALE_FACTOR");
        if (!c.screens.isEmpty())
            qputenv("QT_SCREEN_SCALE_FACTORS", c.screens);
        else
            qunsetenv("QT_SCREEN_SCALE_FACTORS");
        siloma::takeOverDisplayScaling();
        EXPECT_DOUBLE_EQ(siloma::userScaleFactor(screen), c.factor) << label;
        EXPECT_DOUBLE_EQ(siloma::screenDensity(screen),
                         screen->logicalDotsPerInch() * screen->devicePixelRatio() * c.factor)
            << label;
        // Qt must not scale a second time.
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) << label;
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS")) << label;
        EXPECT_EQ(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("0")) << label;
    }
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    siloma::takeOverDisplayScaling();
    EXPECT_DOUBLE_EQ(siloma::userScaleFactor(screen), 1);
}

} // namespace
