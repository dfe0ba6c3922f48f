// The yōon in the main window: the glyph area twice as wide while their rows are
// chosen, a yōon card drawn whole and crisp at the screen's density, what screen
// readers are told of it, and the yōon tables opened from the context menu.

#include "MainWindowFixture.h"

#include "AdditionsMenu.h"
#include "DrillStateText.h"
#include "GlyphSheets.h"
#include "GroupsDialog.h"
#include "YoonTableUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

using siloma::test::MainWindowTest;

class YoonWindowTest : public MainWindowTest {
protected:
    // Whether the wide surface shows the yōon whose halves are 2n, 2n + 1 of halves.
    static bool showsYoon(const QImage& surface, const siloma::ImageList& halves, int n)
    {
        if (surface.width() != 120 || surface.height() != 60)
            return false;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                if (siloma::test::isBlack(surface, x, y)
                    != siloma::test::isBlack(halves.mask(2 * n + x / 60), x % 60, y))
                    return false;
        return true;
    }
};

// Chosen in the file: the first card of ascending orders is キャ, drawn across the
// wide area; the window is wider by the area's height and the controls right of
// the area have moved over by as much, the others stay.
TEST_F(YoonWindowTest, TheGlyphAreaIsWideWhileTheYoonRowsAreChosen)
{
    TMainFormWnd& plain = build();
    const QRect plainArea = plain.SymbolDisplay->geometry();
    const QSize plainSize = plain.size();
    const QPoint plainReading = plain.RusPron->pos();
    const QPoint plainNext = plain.ShowNextBtn->pos();
    window.reset();

    writeSettings("[Main]\nSelected=1\nShow=2\n[Practice]\nRows=0\nYoonRows=1\n");
    TMainFormWnd& w = build();
    const int side = plainArea.height();
    EXPECT_EQ(w.SymbolDisplay->geometry(), QRect(plainArea.topLeft(), QSize(2 * side, side)));
    EXPECT_EQ(w.size(), plainSize + QSize(side, 0));
    EXPECT_EQ(w.RusPron->pos(), plainReading + QPoint(side, 0));
    EXPECT_EQ(w.ShowNextBtn->pos(), plainNext);
    EXPECT_GE(w.RusPron->x(), w.SymbolDisplay->geometry().right());

    QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton);
    EXPECT_EQ(w.RusPron->text(), QStringLiteral("кя"));
    EXPECT_TRUE(showsYoon(w.SymbolDisplay->surface(), siloma::katakanaYoonGlyphs(), 0));
    EXPECT_EQ(w.SymbolDisplay->accessibleDescription(), QStringLiteral("Катакана: кя"));
}

// Crisp at the screen's density: every device pixel pure black or white, the
// surface pixel it enlarges by whole pixels.
TEST_F(YoonWindowTest, AYoonIsShownEnlargedByWholePixelsInBlackAndWhite)
{
    writeSettings("[Main]\nSelected=0\nShow=0\n[Practice]\nRows=0\nYoonRows=1024\n");
    TMainFormWnd& w = build();
    showActive();
    QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton); // ぴゃ, the first of the ぴゃ row
    ASSERT_TRUE(showsYoon(w.SymbolDisplay->surface(), siloma::hiraganaYoonGlyphs(), 30));
    const QImage shown = w.SymbolDisplay->grab().toImage();
    const QSize size = w.SymbolDisplay->size() * w.SymbolDisplay->devicePixelRatio();
    ASSERT_EQ(shown.size(), size);
    ASSERT_EQ(size.width(), 2 * size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y) & 0xffffffu;
            ASSERT_TRUE(pixel == 0 || pixel == 0xffffffu) << x << "," << y;
            ASSERT_EQ(pixel == 0,
                      siloma::test::isBlack(w.SymbolDisplay->surface(), x * 120 / size.width(), y * 60 / size.height()))
                << x << "," << y;
        }
}

// Chosen in "Ряды…" and left out again: the window grows and shrinks back to
// the plain one, the seed's card on screen drawn again in the middle of the area.
TEST_F(YoonWindowTest, ChoosingAndLeavingOutTheYoonResizesTheWindow)
{
    TMainFormWnd& w = build();
    const QSize plainSize = w.size();
    const QRect plainArea = w.SymbolDisplay->geometry();
    choose(w.SymbolSet, 0);
    QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton); // あ
    const QImage plainSurface = w.SymbolDisplay->surface();

    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<siloma::GroupsDialog*>(top); dialog && dialog->isVisible()) {
                dialog->yoonGroupBox(3)->click(); // にゃ にゅ にょ
                dialog->okButton()->click();
            }
    });
    w.additionsMenu().groups->trigger();
    EXPECT_TRUE(w.session().groups().chosenYoon(3));
    EXPECT_EQ(w.size(), plainSize + QSize(plainArea.height(), 0));
    EXPECT_TRUE(w.SymbolDisplay->wide());
    // あ again, in the middle of the wide surface.
    const QImage wide = w.SymbolDisplay->surface();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool inPlain = x >= 30 && x < 90 && siloma::test::isBlack(plainSurface, x - 30, y);
            ASSERT_EQ(siloma::test::isBlack(wide, x, y), inPlain) << x << "," << y;
        }

    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<siloma::GroupsDialog*>(top); dialog && dialog->isVisible()) {
                dialog->presetButton(siloma::GroupPreset::All)->click();
                dialog->okButton()->click();
            }
    });
    w.additionsMenu().groups->trigger();
    EXPECT_FALSE(w.session().groups().anyYoon());
    EXPECT_EQ(w.size(), plainSize);
    EXPECT_EQ(w.SymbolDisplay->geometry(), plainArea);
    EXPECT_EQ(w.SymbolDisplay->surface(), plainSurface);
}

TEST_F(YoonWindowTest, TheYoonTablesOpenFromTheMenu)
{
    TMainFormWnd& w = build();
    struct Case {
        QAction* action;
        const char* title;
        const char* firstLine;
        const char* secondLine;
    };
    for (const Case& c : {Case{w.additionsMenu().yoonHiraganaTable, "Сочетания (ёон) хираганы",
                               "Сочетания хираганы: 33 знака с русским чтением", "きゃ кя, きゅ кю, きょ кё"},
                          Case{w.additionsMenu().yoonKatakanaTable, "Сочетания (ёон) катаканы",
                               "Сочетания катаканы: 33 знака с русским чтением", "キャ кя, キュ кю, キョ кё"}}) {
        c.action->trigger();
        TYoonDisplayWnd* table = nullptr;
        for (auto* candidate : w.findChildren<TYoonDisplayWnd*>())
            if (candidate->windowTitle() == QString::fromUtf8(c.title))
                table = candidate;
        ASSERT_NE(table, nullptr) << c.title;
        EXPECT_TRUE(table->isVisible()) << c.title;
        const QStringList lines = table->picture()->accessibleDescription().split(u'\n');
        ASSERT_EQ(lines.size(), 12) << c.title;
        EXPECT_EQ(lines[0], QString::fromUtf8(c.firstLine));
        EXPECT_EQ(lines[1], QString::fromUtf8(c.secondLine));
        EXPECT_EQ(table->size(), QSize(664, 692) / table->devicePixelRatioF());
        c.action->trigger(); // never a second window
        EXPECT_EQ(w.findChildren<TYoonDisplayWnd*>().size(), c.action == w.additionsMenu().yoonHiraganaTable ? 1 : 2);
    }
}

// The dialog's yōon boxes: each row of yōon with its readings, the preset that
// chooses them alone, and the last chosen group of either kind stays.
TEST(YoonRowsDialog, EachYoonRowShowsItsKanaAndReadings)
{
    siloma::GroupsDialog dialog(siloma::GroupChoice::fromBits(1u << 1, 1u << 3));
    EXPECT_EQ(dialog.yoonGroupBox(0)->text(), QStringLiteral("きゃ きゅ きょ   кя, кю, кё"));
    EXPECT_EQ(dialog.yoonGroupBox(1)->text(), QStringLiteral("しゃ しゅ しょ   ся/ща, сю/щу, сё/що"));
    EXPECT_EQ(dialog.yoonGroupBox(8)->text(), QStringLiteral("じゃ じゅ じょ   дзя, дзю, дзё"));
    EXPECT_EQ(dialog.yoonGroupBox(10)->text(), QStringLiteral("ぴゃ ぴゅ ぴょ   пя, пю, пё"));
    EXPECT_TRUE(dialog.yoonGroupBox(3)->isChecked());
    EXPECT_FALSE(dialog.yoonGroupBox(2)->isChecked());

    QTest::mouseClick(dialog.presetButton(siloma::GroupPreset::Yoon), Qt::LeftButton);
    EXPECT_EQ(dialog.groups(), siloma::GroupChoice::of(siloma::GroupPreset::Yoon));
    EXPECT_FALSE(dialog.groupBox(1)->isChecked());
    for (int y = 0; y < siloma::YoonGroupCount; ++y) {
        EXPECT_TRUE(dialog.yoonGroupBox(y)->isChecked()) << y;
        if (y > 0)
            dialog.yoonGroupBox(y)->click();
    }
    dialog.yoonGroupBox(0)->click(); // the last chosen group
    EXPECT_TRUE(dialog.yoonGroupBox(0)->isChecked());
    EXPECT_EQ(dialog.groups(), siloma::GroupChoice::fromBits(0, 1));
    QTest::mouseClick(dialog.presetButton(siloma::GroupPreset::All), Qt::LeftButton);
    EXPECT_FALSE(dialog.yoonGroupBox(0)->isChecked());
    EXPECT_EQ(dialog.groups(), siloma::GroupChoice());
}

TEST(YoonDrillState, TheYoonRowsAreNamedAfterTheTables)
{
    const auto state = [](siloma::GroupChoice groups) {
        siloma::DrillState s;
        s.shown = true;
        s.groups = groups;
        return s;
    };
    EXPECT_EQ(drillStateText(state(siloma::GroupChoice::fromBits(1u << 1, 0b101))),
              QStringLiteral("Ряды: か きゃ ちゃ"));
    EXPECT_EQ(drillStateText(state(siloma::GroupChoice::fromBits(0, 1u << 10))), QStringLiteral("Ряды: ぴゃ"));
    EXPECT_EQ(drillStateText(state(siloma::GroupChoice::fromBits(0x7FFF, 0x7FF))), QStringLiteral("Ряды: 26 из 26"));
    EXPECT_EQ(drillStateText(state(siloma::GroupChoice::fromBits(0, 0x7F))), QStringLiteral("Ряды: 7 из 26"));
}

} // namespace
