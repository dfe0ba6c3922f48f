// The main window as laid out on the screen: captions, fonts, tab stops and the
// geometry of every control after density scaling, at 120 dpi (the design) and
// at 96 dpi (scaled by 12/16: Tahoma of character height 10 has text height 12).

#include "MainWindowFixture.h"

#include "FontSetup.h"

#include <QIcon>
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
    {"SymbolDisplay", {{236, 8, 80, 80}, 0}},     {"Label1", {{8, 101, 126, 21}, 17}},
    {"Label2", {{199, 101, 172, 21}, 17}},       {"RusPron", {{322, 16, 159, 65}, 47}},
    {"SymbolSet", {{8, 128, 185, 113}, 17}},     {"ShowFirst", {{199, 128, 210, 113}, 17}},
    {"ShowHiraBtn", {{415, 120, 220, 25}, 17}},  {"ShowKataBtn", {{415, 151, 220, 25}, 17}},
    {"ShowNextBtn", {{104, 247, 193, 33}, 23}},  {"HelpBtn", {{488, 192, 75, 25}, 17}},
    {"ExitBtn", {{384, 247, 163, 33}, 23}},      {"SymbolSetHiragana", {{8, 22, 175, 29}, 0}},
    {"SymbolSetBoth", {{8, 80, 175, 29}, 0}},    {"ShowFirstTogether", {{8, 80, 200, 29}, 0}},
};

// The same at 96 dpi: every edge times 12/16, rounded half up; fonts likewise.
const Layout layoutAt96 = {
    {"SymbolDisplay", {{177, 6, 60, 60}, 0}},    {"Label1", {{6, 76, 95, 16}, 13}},
    {"Label2", {{149, 76, 129, 16}, 13}},       {"RusPron", {{242, 12, 119, 49}, 35}},
    {"SymbolSet", {{6, 96, 139, 85}, 13}},      {"ShowFirst", {{149, 96, 158, 85}, 13}},
    {"ShowHiraBtn", {{311, 90, 165, 19}, 13}},  {"ShowKataBtn", {{311, 113, 165, 19}, 13}},
    {"ShowNextBtn", {{78, 185, 145, 25}, 17}},  {"HelpBtn", {{366, 144, 56, 19}, 13}},
    {"ExitBtn", {{288, 185, 122, 25}, 17}},     {"SymbolSetHiragana", {{6, 17, 131, 21}, 0}},
    {"SymbolSetBoth", {{6, 60, 131, 22}, 0}},   {"ShowFirstTogether", {{6, 60, 150, 22}, 0}},
};

TEST_F(MainWindowTest, GeometryAndFontsFollowTheScreenDensity)
{
    if (!siloma::registerTahoma())
        GTEST_SKIP() << "the layout is calibrated on Tahoma, which is not installed";
    TMainFormWnd& w = build();
    const int dpi = qRound(w.screen()->logicalDotsPerInch());
    ASSERT_TRUE(dpi == 96 || dpi == 120) << "no table for " << dpi << " dpi";
    const Layout& expected = dpi == 120 ? designLayout : layoutAt96;

    EXPECT_EQ(w.size(), dpi == 120 ? QSize(645, 287) : QSize(484, 215));
    EXPECT_EQ(w.minimumSize(), w.size()); // fixed size
    EXPECT_EQ(w.maximumSize(), w.size());
    EXPECT_EQ(w.font().pixelSize(), dpi == 120 ? 13 : 10);
    for (const auto& [name, placement] : expected) {
        auto* control = w.findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(control, nullptr) << name;
        if (name.starts_with("Label")) {
            // Sized to its text: the tabled width, or more where Qt's text needs it.
            const QRect& g = placement.geometry;
            EXPECT_EQ(control->geometry().topLeft(), g.topLeft()) << name;
            EXPECT_EQ(control->height(), g.height()) << name;
            EXPECT_GE(control->width(), std::max(g.width(), control->sizeHint().width())) << name;
        } else {
            EXPECT_EQ(control->geometry(), placement.geometry) << name;
        }
        if (placement.fontHeight > 0) {
            EXPECT_EQ(control->font().pixelSize(), placement.fontHeight) << name;
            EXPECT_EQ(control->font().family(), siloma::TahomaFamily) << name;
        }
    }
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
