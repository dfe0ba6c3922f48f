// The main window as laid out on the screen: captions, fonts, tab stops and the
// geometry of every control after density scaling, in device pixels, for the
// screen's whole density (logical dpi times device pixel ratio, times a
// QT_SCALE_FACTOR): 120 dpi is the design; at 96 dpi Tahoma of character height
// 10 has text height 12, so everything is scaled by 12/16.

#include "MainWindowFixture.h"
#include "ScreenUnderTest.h"

#include "DisplayScaling.h"
#include "FontSetup.h"

#include <QIcon>
#include <QLabel>
#include <QScreen>

#include <map>

namespace {

using siloma::test::MainWindowTest;

struct Placement {
    QRect geometry;
    int fontHeight; // pixels; 0 where the control has no font of its own
};

using Layout = std::map<std::string, Placement>;

// The design, as tabled for 120 dpi.
const Layout designLayout = {
    {"SymbolDisplay", {{236, 8, 80, 80}, 0}},   {"Label1", {{8, 101, 126, 21}, 17}},
    {"Label2", {{199, 101, 172, 21}, 17}},      {"RusPron", {{322, 16, 159, 65}, 47}},
    {"SymbolSet", {{8, 128, 185, 113}, 17}},    {"ShowFirst", {{199, 128, 210, 113}, 17}},
    {"ShowHiraBtn", {{415, 120, 220, 25}, 17}}, {"ShowKataBtn", {{415, 151, 220, 25}, 17}},
    {"ShowNextBtn", {{104, 247, 193, 33}, 23}}, {"HelpBtn", {{488, 192, 75, 25}, 17}},
    {"ExitBtn", {{384, 247, 163, 33}, 23}},     {"SymbolSetHiragana", {{8, 22, 175, 29}, 0}},
    {"SymbolSetBoth", {{8, 80, 175, 29}, 0}},   {"ShowFirstTogether", {{8, 80, 200, 29}, 0}},
};

// The same at 96 dpi: every edge times 12/16, rounded half up; fonts likewise.
const Layout layoutAt96 = {
    {"SymbolDisplay", {{177, 6, 60, 60}, 0}},  {"Label1", {{6, 76, 95, 16}, 13}},
    {"Label2", {{149, 76, 129, 16}, 13}},      {"RusPron", {{242, 12, 119, 49}, 35}},
    {"SymbolSet", {{6, 96, 139, 85}, 13}},     {"ShowFirst", {{149, 96, 158, 85}, 13}},
    {"ShowHiraBtn", {{311, 90, 165, 19}, 13}}, {"ShowKataBtn", {{311, 113, 165, 19}, 13}},
    {"ShowNextBtn", {{78, 185, 145, 25}, 17}}, {"HelpBtn", {{366, 144, 56, 19}, 13}},
    {"ExitBtn", {{288, 185, 122, 25}, 17}},    {"SymbolSetHiragana", {{6, 17, 131, 21}, 0}},
    {"SymbolSetBoth", {{6, 60, 131, 22}, 0}},  {"ShowFirstTogether", {{6, 60, 150, 22}, 0}},
};

// What the rule gives for each density this test runs at (its CMake block states
// which one each run has):
// the scale (text height of the window font / 16), the client area and the side
// of the glyph area, in device pixels.
// The window font's character height is 13 * dpi / 120, rounded.
struct DensityRow {
    int dpi;
    int num;
    int characterHeight;
    QSize client;
    int glyphSide;
};
const DensityRow densityRows[] = {
    {96, 12, 10, {484, 215}, 60},    // character height 10, text height 12
    {120, 16, 13, {645, 287}, 80},   // the design
    {144, 19, 16, {766, 341}, 95},   // 16 -> 19
    {180, 24, 20, {968, 431}, 120},  // 144 dpi with QT_SCALE_FACTOR 1.25: 19.5 -> 20 -> 24
    {192, 25, 21, {1008, 448}, 125}, // 21 -> 25
};

// designValue * num / 16 rounded to the nearest, halves up (every value here is
// positive): the rule's rounding, written out here rather than taken from the program.
int scaled(int designValue, int num)
{
    return (2 * designValue * num + 16) / 32;
}

TEST_F(MainWindowTest, GeometryAndFontsFollowTheScreenDensity)
{
    if (!siloma::registerTahoma())
        GTEST_SKIP() << "the layout is calibrated on Tahoma, which is not installed";
    const int dpi = siloma::test::statedScreenDensity();
    ASSERT_NE(dpi, 0) << "SILOMA_TEST_SCREEN_DENSITY names the screen's density (see the CMake block)";
    const DensityRow* row = nullptr;
    for (const DensityRow& candidate : densityRows)
        row = candidate.dpi == dpi ? &candidate : row;
    ASSERT_NE(row, nullptr) << "no table for " << dpi << " dpi";
    TMainFormWnd& w = build();
    EXPECT_EQ(qRound(siloma::screenDensity(w.screen())), dpi) << "the density the program took";
    // Qt's own scaling is off: only a ratio the window system imposes remains,
    // and where it is not 1 an edge may fall between widget pixels.
    const qreal ratio = w.devicePixelRatioF();
    EXPECT_EQ(ratio, w.screen()->devicePixelRatio());
    const int slack = ratio == 1.0 ? 0 : 1;
    const auto device = [ratio](const QRect& r) {
        return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
                     qRound(r.height() * ratio));
    };
    const auto near = [slack](const QRect& a, const QRect& b) {
        return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack
               && std::abs(a.width() - b.width()) <= slack && std::abs(a.height() - b.height()) <= slack;
    };

    const QSize client = device(w.rect()).size();
    EXPECT_LE(std::abs(client.width() - row->client.width()) + std::abs(client.height() - row->client.height()),
              2 * slack)
        << client.width() << "x" << client.height();
    EXPECT_EQ(w.minimumSize(), w.size()); // fixed size
    EXPECT_EQ(w.maximumSize(), w.size());
    EXPECT_NEAR(w.font().pixelSize() * ratio, row->characterHeight, ratio / 2);

    // The glyph area: square, whole device pixels.
    EXPECT_EQ(w.SymbolDisplay->width(), w.SymbolDisplay->height());
    EXPECT_LE(std::abs(device(w.SymbolDisplay->geometry()).width() - row->glyphSide), slack);

    for (const auto& [name, placement] : designLayout) {
        auto* control = w.findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(control, nullptr) << name;
        const QRect& d = placement.geometry;
        QRect expected(scaled(d.left(), row->num), scaled(d.top(), row->num), 0, 0);
        expected.setWidth(scaled(d.left() + d.width(), row->num) - expected.left());
        expected.setHeight(scaled(d.top() + d.height(), row->num) - expected.top());
        if (dpi == 96) {
            EXPECT_EQ(expected, layoutAt96.at(name).geometry) << name << ": the rule against the table";
        }
        const QRect shown = device(control->geometry());
        if (name.starts_with("Label")) {
            // Sized to its text: the tabled width, or more where Qt's text needs it.
            EXPECT_TRUE(near(QRect(shown.topLeft(), expected.size()), QRect(expected.topLeft(), expected.size())))
                << name;
            EXPECT_LE(std::abs(shown.height() - expected.height()), slack) << name;
            EXPECT_GE(control->width(), control->sizeHint().width()) << name;
            EXPECT_GE(shown.width(), expected.width() - slack) << name;
        } else {
            EXPECT_TRUE(near(shown, expected))
                << name << ": " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        }
        if (placement.fontHeight > 0) {
            EXPECT_NEAR(control->font().pixelSize() * ratio, scaled(placement.fontHeight, row->num), ratio / 2) << name;
            EXPECT_EQ(control->font().family(), siloma::TahomaFamily) << name;
        }
    }
}

// The window is built while the application's font is the labels' (for the
// reading box's first layout); afterwards every other window and box of the
// program draws in the application's own font again.
TEST_F(MainWindowTest, BuildingItLeavesTheApplicationFontAsItWas)
{
    const QFont before = QApplication::font();
    build();
    EXPECT_EQ(QApplication::font(), before);
    EXPECT_EQ(QLabel().font(), before);
}

TEST_F(MainWindowTest, CaptionsTabStopsAndRolesAreThoseOfTheLayout)
{
    TMainFormWnd& w = build();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Siloma"));
    EXPECT_EQ(w.windowIcon().pixmap(48, 48).toImage().size(), QSize(48, 48)); // from the resources
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Набор символов"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Порядок отображения"));
    EXPECT_TRUE(w.SymbolSet->title().isEmpty());
    EXPECT_TRUE(w.ShowFirst->title().isEmpty());
    const QStringList sets = {QStringLiteral("Хирагана"), QStringLiteral("Катакана"), QStringLiteral("Оба")};
    const QStringList orders = {QStringLiteral("Сначала символ"), QStringLiteral("Сначала русский слог"),
                                QStringLiteral("Одновременно")};
    ASSERT_EQ(w.SymbolSet->count(), 3);
    ASSERT_EQ(w.ShowFirst->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.SymbolSet->item(i)->text(), sets[i]);
        EXPECT_EQ(w.ShowFirst->item(i)->text(), orders[i]);
    }
    EXPECT_EQ(w.ShowHiraBtn->text(), QStringLiteral("Годзюон - хирагана"));
    EXPECT_EQ(w.ShowKataBtn->text(), QStringLiteral("Годзюон - катакана"));
    EXPECT_EQ(w.ShowNextBtn->text(), QStringLiteral("Дальше!"));
    EXPECT_EQ(w.HelpBtn->text(), QStringLiteral("Справка"));
    EXPECT_EQ(w.ExitBtn->text(), QStringLiteral("Выход"));
    EXPECT_TRUE(w.ShowNextBtn->isDefault());
    EXPECT_TRUE(w.RusPron->isReadOnly());
    EXPECT_EQ(w.RusPron->focusPolicy(), Qt::ClickFocus);
}

} // namespace
