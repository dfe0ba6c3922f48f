// "Выбирать знак" in the main window, on each screen of the window tests: the
// row of six glyphs under the card, picked by the keys 1..6, the keypad, a
// click, or Enter on a focused choice; the verdict marked and said; the row
// reached by Tab and the arrows; and the window exactly as before while the
// addition is off.

#include "MainWindowFixture.h"

#include "AdditionsMenu.h"
#include "AnswerRows.h"
#include "GlyphChoiceRow.h"
#include "GlyphSurface.h"

#include <QAbstractButton>

namespace {

using siloma::test::MainWindowTest;

// Draws 0 every time: a row's fill takes the first kana that fits, and the
// right one stands first.
class FirstAlways final : public siloma::RandomSource {
public:
    void reseed() override {}
    int below(int) override { return 0; }
};

class GlyphChoiceWindowTest : public MainWindowTest {
protected:
    // Hiragana, the reading first, glyph picks on: あ, い, う, ... in turn.
    TMainFormWnd& buildPicking()
    {
        writeSettings("[Main]\nSelected=0\nShow=1\n[Practice]\nPickGlyph=1\n");
        TMainFormWnd& w = build();
        w.session().useChoiceRandom(choices_);
        showActive();
        return w;
    }
    void press() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    QAbstractButton* choice(int place) { return window->glyphChoiceRow()->button(place); }
    QStringList names()
    {
        QStringList all;
        for (int place = 0; place < siloma::ChoiceCount; ++place)
            all << choice(place)->accessibleName();
        return all;
    }

private:
    FirstAlways choices_;
};

TEST_F(GlyphChoiceWindowTest, WithTheAdditionOffNothingOfItIsMade)
{
    writeSettings("[Main]\nSelected=0\nShow=1\n");
    TMainFormWnd& w = build();
    showActive();
    const QSize plain = w.size();
    for (int i = 0; i < 4; ++i)
        press();
    EXPECT_EQ(w.glyphChoiceRow(), nullptr);
    EXPECT_EQ(w.size(), plain);
    QTest::keyClick(w.ShowNextBtn, Qt::Key_1);
    EXPECT_TRUE(w.session().cycle().symbolShown()) << "the key 1 did nothing";
}

TEST_F(GlyphChoiceWindowTest, TheRowShowsUnderTheCardAndTheWindowGrowsOnlyWhileItShows)
{
    TMainFormWnd& w = buildPicking();
    const QSize plain = w.size();
    press(); // あ's reading
    ASSERT_NE(w.glyphChoiceRow(), nullptr);
    const siloma::GlyphChoiceRow& row = *w.glyphChoiceRow();
    EXPECT_TRUE(row.isVisible());
    EXPECT_EQ(w.width(), plain.width());
    EXPECT_GT(w.height(), plain.height());
    if (plain == QSize(645, 287)) {
        // The design: buttons 96 wide, 8 apart; the glyph's 80 with a line of the
        // window's text (its font's height, which the fonts at hand decide) and 2
        // above and below; a margin of 8 under the row.
        const int line = w.fontMetrics().height() + 2;
        EXPECT_EQ(w.size(), QSize(645, 287 + 80 + 2 * line + 8));
        EXPECT_EQ(row.geometry(), QRect(14, 287, 616, 80 + 2 * line));
    }
    EXPECT_TRUE(w.rect().contains(row.geometry())) << "the row lies inside the window";
    for (QWidget* control : std::initializer_list<QWidget*>{w.ShowNextBtn, w.ExitBtn, w.SymbolSet, w.ShowFirst})
        EXPECT_LE(control->geometry().bottom(), row.geometry().top()) << control->objectName().toStdString();
    const int glyphSide = w.SymbolDisplay->width();
    for (int place = 0; place < siloma::ChoiceCount; ++place) {
        QAbstractButton* button = choice(place);
        auto* glyph = button->findChild<siloma::GlyphSurface*>();
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->size(), QSize(glyphSide, glyphSide)) << "the card's glyph size";
        EXPECT_TRUE(button->rect().contains(glyph->geometry())) << place;
        // The number's line above the glyph, the mark's below: neither under it.
        const int line = w.fontMetrics().height();
        EXPECT_GE(glyph->geometry().top(), line) << place;
        EXPECT_GE(button->height() - glyph->geometry().bottom() - 1, line) << place;
        if (place > 0) {
            EXPECT_LT(choice(place - 1)->geometry().right(), button->geometry().left()) << place;
        }
    }
    // あ お め い う え: the look-alikes of あ first, each from the hiragana list.
    const int rows[] = {0, 4, 33, 1, 2, 3};
    for (int place = 0; place < siloma::ChoiceCount; ++place)
        EXPECT_TRUE(siloma::test::showsExactly(choice(place)->findChild<siloma::GlyphSurface*>()->surface(),
                                               w.imageList(siloma::GlyphListName::Hiragana).mask(rows[place])))
            << place;

    w.additionsMenu().pickGlyph->trigger(); // off
    EXPECT_FALSE(row.isVisible());
    EXPECT_EQ(w.size(), plain);
}

TEST_F(GlyphChoiceWindowTest, KeysAndClicksPickAndTheVerdictIsMarkedSaidAndKept)
{
    TMainFormWnd& w = buildPicking();
    press(); // あ
    EXPECT_EQ(names(), (QStringList{"1: хирагана あ", "2: хирагана お", "3: хирагана め", "4: хирагана い",
                                    "5: хирагана う", "6: хирагана え"}));
    EXPECT_EQ(w.notice().lastText(), "Чтение: а. Выберите знак: 1: хирагана あ; 2: хирагана お; 3: хирагана め; "
                                     "4: хирагана い; 5: хирагана う; 6: хирагана え");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    EXPECT_EQ(w.notice().lastText(), "Неверно: верный 1: хирагана あ, ваш выбор 4: хирагана い");
    EXPECT_TRUE(w.session().cycle().symbolShown()) << "the glyph shows with the verdict";
    EXPECT_EQ(choice(0)->accessibleDescription(), "верно");
    EXPECT_EQ(choice(3)->accessibleDescription(), "ваш выбор, неверно");
    EXPECT_EQ(choice(1)->accessibleDescription(), "");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    EXPECT_EQ(w.notice().lastText(), "Неверно: верный 1: хирагана あ, ваш выбор 4: хирагана い")
        << "a card gets one verdict";

    press(); // い: Enter goes on
    EXPECT_EQ(choice(0)->accessibleDescription(), "") << "a new card's row has no marks";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(w.notice().lastText(), "Верно: 1: хирагана い");

    press(); // う
    QTest::mouseClick(choice(0), Qt::LeftButton);
    EXPECT_EQ(w.notice().lastText(), "Верно: 1: хирагана う");
    EXPECT_FALSE(w.glyphChoiceRow()->isAncestorOf(QApplication::focusWidget()))
        << "a click leaves the keyboard where it was, so that Enter goes on";

    press(); // え
    press(); // given up
    EXPECT_EQ(w.notice().lastText(), "Неверно: верный 1: хирагана え, выбора нет");

    EXPECT_EQ(siloma::test::answerRowsOf("siloma-history.sqlite").size(), 4u);
    std::vector<std::string> kept;
    for (const siloma::test::AnswerRow& answer : siloma::test::answerRowsOf("siloma-history.sqlite"))
        kept.push_back(answer.kana + " " + std::to_string(answer.right) + " " + answer.typed.value_or("-"));
    EXPECT_EQ(kept, (std::vector<std::string>{"あ 0 い", "い 1 い", "う 1 う", "え 0 "}));
    EXPECT_EQ(w.session().tally().right, 2u);
    EXPECT_EQ(w.session().tally().missed, 2u);
}

// Whether any pixel of line (a band of the button across its glyph, down to
// its frame) is drawn, and whether every such pixel is of the hue of colour.
struct Ink {
    bool any = false;
    bool allOfHue = true;
};
Ink inkIn(const QImage& shown, QRect line, QColor colour)
{
    Ink ink;
    const qreal ratio = shown.devicePixelRatio(); // line is in the button's own pixels
    const QRect at(QPoint(qRound(line.left() * ratio), qRound(line.top() * ratio)),
                   QPoint(qRound((line.right() + 1) * ratio) - 1, qRound((line.bottom() + 1) * ratio) - 1));
    // Up to the frame: the rows at the bottom all of the frame's colour.
    const QRgb frame = shown.pixel(0, shown.height() - 1);
    const auto framed = [&](int y) {
        for (int x = at.left(); x <= at.right(); ++x)
            if (shown.pixel(x, y) != frame)
                return false;
        return true;
    };
    int bottom = at.bottom();
    while (bottom >= at.top() && framed(bottom))
        --bottom;
    for (int y = at.top(); y <= bottom; ++y) {
        for (int x = at.left(); x <= at.right(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            if (pixel == Qt::white)
                continue;
            ink.any = true;
            // Antialiased on white: the colour's own channels the darkest.
            const bool red = colour.red() > colour.green();
            if (red ? pixel.red() < pixel.green() : pixel.green() < pixel.red())
                ink.allOfHue = false;
        }
    }
    return ink;
}

TEST_F(GlyphChoiceWindowTest, TheVerdictsMarksAreFramesAndWordsInTheirColours)
{
    TMainFormWnd& w = buildPicking();
    press(); // あ
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    const int glyphSide = w.SymbolDisplay->width();
    const auto shown = [&](int place) { return choice(place)->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto markLine = [&](int place) {
        const QRect glyph = choice(place)->findChild<siloma::GlyphSurface*>()->geometry();
        const QRect button = choice(place)->rect();
        return QRect(glyph.left(), glyph.bottom() + 1, glyphSide, button.bottom() - glyph.bottom());
    };
    const QRgb green = qRgb(0, 128, 0), red = qRgb(192, 0, 0), plain = choice(1)->palette().color(QPalette::Mid).rgb();
    const QImage right = shown(0), picked = shown(3), other = shown(1);
    EXPECT_EQ(right.pixel(0, 0), green);
    EXPECT_EQ(right.pixel(right.width() - 1, right.height() - 1), green);
    EXPECT_EQ(picked.pixel(0, 0), red);
    EXPECT_EQ(picked.pixel(picked.width() - 1, picked.height() / 2), red);
    EXPECT_EQ(other.pixel(0, 0), plain);
    EXPECT_EQ(other.pixel(other.width() / 2, other.height() - 1), plain);
    const Ink rightWord = inkIn(right, markLine(0), green), pickWord = inkIn(picked, markLine(3), red);
    EXPECT_TRUE(rightWord.any && rightWord.allOfHue) << "\"верно\" in green under the right glyph";
    EXPECT_TRUE(pickWord.any && pickWord.allOfHue) << "\"ваш выбор\" in red under the pick";
    EXPECT_FALSE(inkIn(other, markLine(1), green).any) << "no word under the others";
    // The number above each glyph.
    const QRect numberLine(4, 4, 20, choice(1)->findChild<siloma::GlyphSurface*>()->y() - 4);
    EXPECT_TRUE(inkIn(other, numberLine, Qt::black).any);

    press(); // い: the marks gone
    EXPECT_EQ(shown(0).pixel(0, 0), plain);
    EXPECT_FALSE(inkIn(shown(0), markLine(0), green).any);
    EXPECT_EQ(shown(3).pixel(0, 0), plain);
}

TEST_F(GlyphChoiceWindowTest, TabAndTheArrowsReachEveryChoiceAndEnterPicksTheFocusedOne)
{
    TMainFormWnd& w = buildPicking();
    press(); // あ
    w.ExitBtn->setFocus();
    QTest::keyClick(w.ExitBtn, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), choice(0)) << "Tab from \"Выход\" reaches the row";
    for (int place = 1; place < siloma::ChoiceCount; ++place) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(QApplication::focusWidget(), choice(place));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), choice(5)) << "the arrows stay in the row";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), choice(3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.notice().lastText(), "Неверно: верный 1: хирагана あ, ваш выбор 4: хирагана い");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.session().cycle().curKana(), (siloma::Kana{siloma::Syllabary::Hiragana, 1}))
        << "after the verdict Enter on a choice goes on";
}

} // namespace
