// The learner's additions in the main window, driven as a user drives them: the
// context menu and its keys, typed answers in the reading box, "Не знал", missed
// cards coming back, what screen readers are told, and the [Practice] section.

#include "MainWindowFixture.h"

#include "AdditionsMenu.h"
#include "AnswerRows.h"
#include "VerdictText.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>

#include <utility>

namespace {

using siloma::test::MainWindowTest;
using siloma::test::reading;

class PracticeWindowTest : public MainWindowTest {
protected:
    siloma::AdditionsMenu& menu() { return window->additionsMenu(); }

    // Enter means "Дальше!" on that button and in the reading box, but another push button would
    // take it for itself, so tests put the focus on ShowNextBtn first.
    void press() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    // Types text into the focused control, a key event a character, as the
    // keyboard would (Qt Test's own typing takes Latin letters only).
    void type(const QString& text)
    {
        for (const QChar c : text) {
            // The key code is 0 and the character travels as the event's text, so Cyrillic needs
            // no key of its own.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &key);
        }
    }

    QColor readingColour() const { return window->RusPron->palette().color(QPalette::Text); }

    void closeMenu()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
};

TEST_F(PracticeWindowTest, TheMenuHoldsTheAdditionsWithTheirKeysAllOffAtFirst)
{
    build();
    QMenu& m = menu().menu();
    const QList<QAction*> actions = m.actions();
    ASSERT_EQ(actions.size(), 12);
    EXPECT_EQ(actions[0], menu().typedAnswers);
    EXPECT_EQ(actions[1], menu().missedAgain);
    EXPECT_EQ(actions[2], menu().selfGrading);
    EXPECT_EQ(actions[3], menu().pickGlyph);
    EXPECT_TRUE(actions[4]->isSeparator());
    EXPECT_EQ(actions[5], menu().notKnown);
    EXPECT_TRUE(actions[6]->isSeparator());
    EXPECT_EQ(actions[7], menu().yoonHiraganaTable);
    EXPECT_EQ(actions[8], menu().yoonKatakanaTable);
    EXPECT_TRUE(actions[9]->isSeparator());
    EXPECT_EQ(actions[10], menu().groups);
    EXPECT_EQ(actions[11], menu().totals);
    struct Entry {
        QAction* action;
        const char* text;
        QKeySequence key;
        bool checkable;
    };
    for (const Entry& e : {Entry{menu().typedAnswers, "Вводить ответ", QKeySequence(QStringLiteral("Ctrl+T")), true},
                           Entry{menu().missedAgain, "Повторять ошибки", QKeySequence(QStringLiteral("Ctrl+R")), true},
                           Entry{menu().selfGrading, "Оценивать себя", QKeySequence(QStringLiteral("Ctrl+G")), true},
                           Entry{menu().pickGlyph, "Выбирать знак", QKeySequence(QStringLiteral("Ctrl+K")), true},
                           Entry{menu().notKnown, "Не знал", QKeySequence(QStringLiteral("Backspace")), false},
                           Entry{menu().groups, "Ряды…", QKeySequence(QStringLiteral("Ctrl+L")), false},
                           Entry{menu().totals, "Итоги…", QKeySequence(QStringLiteral("Ctrl+I")), false},
                           Entry{menu().yoonHiraganaTable, "Сочетания - хирагана", QKeySequence(), false},
                           Entry{menu().yoonKatakanaTable, "Сочетания - катакана", QKeySequence(), false}}) {
        EXPECT_EQ(e.action->text(), QString::fromUtf8(e.text));
        EXPECT_EQ(e.action->shortcut(), e.key) << e.text;
        EXPECT_TRUE(e.action->isShortcutVisibleInContextMenu()) << e.text;
        EXPECT_EQ(e.action->isCheckable(), e.checkable) << e.text;
        EXPECT_FALSE(e.action->isChecked()) << e.text;
        EXPECT_TRUE(window->actions().contains(e.action)) << e.text << ": its key works with the menu closed";
    }
    EXPECT_FALSE(menu().notKnown->isEnabled());
}

TEST_F(PracticeWindowTest, TheRightButtonAndShiftF10OpenTheMenu)
{
    TMainFormWnd& w = build();
    showActive();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), w.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.Label1, &click); // the label passes it on to the window
    EXPECT_EQ(QApplication::activePopupWidget(), &menu().menu());
    closeMenu();
    showActive();
    w.ShowNextBtn->setFocus();
    QTest::keyClick(w.ShowNextBtn, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), &menu().menu());
    closeMenu();
    QTest::keyClick(w.ShowNextBtn, Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "F10 alone is no menu key";
}

// A start that never opens the menu does not make it; its keys work before.
TEST_F(PracticeWindowTest, TheMenuIsMadeWhenFirstOpenedAndItsKeysWorkBefore)
{
    TMainFormWnd& w = build();
    showActive();
    EXPECT_FALSE(menu().menuMade());
    w.ShowNextBtn->setFocus();
    QTest::keyClick(w.ShowNextBtn, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(w.session().additions().typedAnswers) << "Ctrl+T before the menu was ever made";
    EXPECT_FALSE(menu().menuMade());
    QTest::keyClick(w.ShowNextBtn, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menu().menuMade());
    EXPECT_EQ(QApplication::activePopupWidget(), &menu().menu());
    EXPECT_TRUE(menu().typedAnswers->isChecked());
    closeMenu();
}

TEST_F(PracticeWindowTest, OffTheReadingBoxNeverTakesTypingAndNothingIsWrittenButMain)
{
    TMainFormWnd& w = build();
    showActive();
    w.ShowNextBtn->setFocus();
    for (int i = 0; i < 4; ++i) {
        press();
        EXPECT_TRUE(w.RusPron->isReadOnly());
        EXPECT_EQ(QApplication::focusWidget(), w.ShowNextBtn);
        QTest::keyClick(w.ShowNextBtn, Qt::Key_Backspace); // "Не знал" is off
        EXPECT_FALSE(w.session().cycle().verdict().has_value() && !w.session().cycle().verdict()->right);
    }
    // Opening the menu and closing it touches nothing.
    menu().popup(w.mapToGlobal(QPoint(5, 5)));
    closeMenu();
    window.reset();
    EXPECT_EQ(settingsText(), QByteArray("[Main]\nSelected=2\nShow=0\n"));
}

TEST_F(PracticeWindowTest, TypedAnswersAreCheckedAndTheVerdictShownAndSpoken)
{
    TMainFormWnd& w = build(); // orders 0, 1, 2, ...: "а", "и", "у", "э", "о"
    choose(w.SymbolSet, 0);
    showActive();
    w.ShowNextBtn->setFocus();
    QTest::keyClick(w.ShowNextBtn, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(menu().typedAnswers->isChecked());

    press(); // "а"
    // The first press of a card opens the box and hands it the focus, so type() writes the answer
    // there.
    EXPECT_FALSE(w.RusPron->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), w.RusPron);
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Хирагана, символ"));
    type(QStringLiteral("f")); // the Latin layout's key of "а"
    press();
    // The box shows the card's reading in place of the typed f, which counts as right.
    EXPECT_EQ(w.RusPron->text(), reading(0));
    EXPECT_EQ(readingColour(), QColor(0, 110, 0));
    EXPECT_TRUE(w.RusPron->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), w.ShowNextBtn);
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Верно: а"));

    press(); // "и"
    EXPECT_TRUE(w.RusPron->text().isEmpty());
    EXPECT_EQ(readingColour(), w.ShowNextBtn->palette().color(QPalette::Text)) << "the mark goes with the verdict";
    type(QStringLiteral("уу"));
    QTest::keyClick(w.RusPron, Qt::Key_Backspace); // edits the answer, no "Не знал"
    EXPECT_EQ(w.RusPron->text(), QStringLiteral("у"));
    press();
    // A wrong answer stays visible: the right reading first, then what was typed.
    EXPECT_EQ(w.RusPron->text(), QStringLiteral("и ≠ у"));
    EXPECT_EQ(readingColour(), QColor(190, 0, 0));
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Неверно: и, ваш ответ: у"));
    EXPECT_EQ(w.ShowNextBtn->accessibleDescription(), QStringLiteral("Хирагана: и, чтение: и"));

    press(); // "у", answered with nothing
    press();
    // An empty answer is graded wrong, but with nothing to compare, the box holds the reading
    // alone.
    EXPECT_EQ(w.RusPron->text(), reading(2));
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Неверно: у, ответа нет"));
}

// A long wrong answer beside the reading is shown whole in a smaller font; a right
// answer and the next card have the box's own font.
TEST_F(PracticeWindowTest, AVerdictWithALongAnswerFitsTheBox)
{
    TMainFormWnd& w = build(); // "а", "и", "у", ...
    choose(w.SymbolSet, 0);
    showActive();
    w.ShowNextBtn->setFocus();
    menu().typedAnswers->trigger();
    const QFont plain = w.RusPron->font();
    const auto fits = [&] {
        return QFontMetrics(w.RusPron->font()).horizontalAdvance(w.RusPron->text()) < w.RusPron->contentsRect().width();
    };

    press(); // "а"
    type(QStringLiteral("а"));
    press();
    EXPECT_EQ(w.RusPron->font(), plain) << "a right answer";

    press(); // "и"
    type(QStringLiteral("щщщщщ"));
    press();
    EXPECT_EQ(w.RusPron->text(), QStringLiteral("и ≠ щщщщщ"));
    EXPECT_LT(QFontInfo(w.RusPron->font()).pixelSize(), QFontInfo(plain).pixelSize());
    EXPECT_GT(QFontInfo(w.RusPron->font()).pixelSize(), QFontInfo(plain).pixelSize() / 3) << "no smaller than needed";
    EXPECT_TRUE(fits()) << "the whole verdict is seen";

    press(); // "у"
    EXPECT_EQ(w.RusPron->font(), plain) << "the next card";
    type(QStringLiteral("ю"));
    press();
    EXPECT_EQ(w.RusPron->text(), QStringLiteral("у ≠ ю"));
    EXPECT_EQ(w.RusPron->font(), plain) << "a short answer fits as it is";
}

// The learner clicks a choice, the other order and a table button while the
// card waits for its reading: the letters typed next still go to the reading box,
// Enter judges them, and the choices take effect at the next card.
TEST_F(PracticeWindowTest, AClickWhileTheAnswerIsTypedLeavesTheKeyboardWithTheReadingBox)
{
    TMainFormWnd& w = build(); // orders 0, 1, 2, ...: "а", "и", ...
    choose(w.SymbolSet, 0);
    showActive();
    w.ShowNextBtn->setFocus();
    menu().typedAnswers->trigger();
    press(); // あ, awaiting its reading
    ASSERT_EQ(QApplication::focusWidget(), w.RusPron);
    for (QWidget* control : {static_cast<QWidget*>(w.SymbolSet->item(1)), static_cast<QWidget*>(w.ShowFirst->item(2)),
                             static_cast<QWidget*>(w.ShowHiraBtn)}) {
        QTest::mouseClick(control, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w.RusPron) << control->objectName().toStdString();
        EXPECT_EQ(QApplication::activeWindow(), &w) << control->objectName().toStdString();
    }
    EXPECT_TRUE(w.session().awaitingAnswer());
    type(QStringLiteral("а"));
    press();
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Верно: а"));
    EXPECT_EQ(QApplication::focusWidget(), w.ShowNextBtn);
    press(); // the next card: katakana, both faces at once
    EXPECT_EQ(w.session().cycle().curList(), siloma::GlyphListName::Katakana);
    EXPECT_TRUE(w.session().cycle().symbolShown() && w.session().cycle().pronShown());
}

TEST_F(PracticeWindowTest, UnderTheOtherOrdersTheBoxStaysReadOnlyAndNotKnownGrades)
{
    TMainFormWnd& w = build();
    choose(w.SymbolSet, 0);
    choose(w.ShowFirst, 1);
    showActive();
    w.ShowNextBtn->setFocus();
    menu().typedAnswers->trigger();
    press(); // the reading "а"
    EXPECT_TRUE(w.RusPron->isReadOnly());
    EXPECT_FALSE(menu().notKnown->isEnabled());
    press(); // its glyph
    EXPECT_TRUE(menu().notKnown->isEnabled());
    QTest::keyClick(w.ShowNextBtn, Qt::Key_Backspace);
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Не знал: а"));
    EXPECT_EQ(readingColour(), QColor(190, 0, 0));
    EXPECT_FALSE(menu().notKnown->isEnabled());
    ASSERT_TRUE(w.session().cycle().verdict().has_value());
    EXPECT_FALSE(w.session().cycle().verdict()->right);
}

TEST_F(PracticeWindowTest, AMissedCardComesBackAfterFourOthers)
{
    TMainFormWnd& w = build();
    choose(w.SymbolSet, 0);
    showActive();
    w.ShowNextBtn->setFocus();
    QTest::keyClick(w.ShowNextBtn, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(w.ShowNextBtn, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(menu().missedAgain->isChecked());
    std::vector<int> cards;
    for (int card = 0; card < 6; ++card) {
        press();
        cards.push_back(w.session().cycle().curIndex());
        type(card == 0 ? QStringLiteral("кс") : QString::fromStdString(w.session().cycle().curPron()));
        press();
    }
    EXPECT_EQ(cards, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_TRUE(w.session().cycle().curIsRepeat());
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Верно: а"));
}

TEST_F(PracticeWindowTest, TheChoicesAreKeptInTheirOwnSectionWithEveryOtherByte)
{
    writeSettings("; mine\r\n[Main]\r\nShow=0\r\nSelected=2\r\n");
    build();
    menu().typedAnswers->trigger();
    menu().missedAgain->trigger();
    menu().typedAnswers->trigger(); // and off again
    window.reset();
    EXPECT_EQ(settingsText(), QByteArray("; mine\r\n[Main]\r\nShow=0\r\nSelected=2\r\n"
                                         "[Practice]\r\nTypedAnswers=0\r\nMissedAgain=1\r\n"));
    build();
    EXPECT_FALSE(menu().typedAnswers->isChecked());
    EXPECT_TRUE(menu().missedAgain->isChecked());
    EXPECT_TRUE(window->session().cycle().AdditionsOn.missedAgain);
    window.reset(); // untouched: written as it was
    EXPECT_TRUE(settingsText().endsWith("[Practice]\r\nTypedAnswers=0\r\nMissedAgain=1\r\n"));
}

// text holds the raw lines below the [Practice] header, the flags what they must lead to.
struct StoredPractice {
    const char* text;
    bool typedAnswers;
    bool missedAgain;
};

class StoredPracticeChoices : public PracticeWindowTest, public testing::WithParamInterface<StoredPractice> {};

TEST_P(StoredPracticeChoices, ReadAsOnForAnyNumberButZero)
{
    writeSettings(QByteArray("[Practice]\n") + GetParam().text);
    build();
    EXPECT_EQ(menu().typedAnswers->isChecked(), GetParam().typedAnswers) << GetParam().text;
    EXPECT_EQ(menu().missedAgain->isChecked(), GetParam().missedAgain) << GetParam().text;
    EXPECT_EQ(window->session().cycle().AdditionsOn.typedAnswers, GetParam().typedAnswers);
    EXPECT_EQ(window->session().cycle().AdditionsOn.missedAgain, GetParam().missedAgain);
}

// 7 and -1 count as on, so the rule is non-zero, not equal to 1. Text that is no number, an empty
// value and a missing entry read as off.
INSTANTIATE_TEST_SUITE_P(Settings, StoredPracticeChoices,
                         testing::Values(StoredPractice{"TypedAnswers=1\nMissedAgain=0\n", true, false},
                                         StoredPractice{"TypedAnswers=0\nMissedAgain=1\n", false, true},
                                         StoredPractice{"TypedAnswers=7\nMissedAgain=-1\n", true, true},
                                         StoredPractice{"TypedAnswers=x\nMissedAgain=\n", false, false},
                                         StoredPractice{"", false, false}));

// "Оценивать себя" alone, no typed answers and no repeats: "Не знал" marks the
// card, the verdict is shown and spoken, and the answers are kept.
TEST_F(PracticeWindowTest, SelfGradingAloneMarksMissesAndKeepsTheAnswers)
{
    TMainFormWnd& w = build(); // orders 0, 1, 2, ...: "а", "и", ...
    choose(w.SymbolSet, 0);
    choose(w.ShowFirst, 2); // both faces at once
    showActive();
    w.ShowNextBtn->setFocus();
    press();
    EXPECT_FALSE(menu().notKnown->isEnabled()) << "no addition is on";
    QTest::keyClick(w.ShowNextBtn, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(w.session().additions().selfGrading);
    EXPECT_TRUE(menu().notKnown->isEnabled());
    QTest::keyClick(w.ShowNextBtn, Qt::Key_Backspace);
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Не знал: а"));
    EXPECT_EQ(readingColour(), QColor(190, 0, 0));
    press(); // い, and あ's verdict stands
    press(); // う: い judged right by going on
    EXPECT_EQ(w.session().tally(), (siloma::Tally{3, 1, 1}));
    window.reset();
    EXPECT_TRUE(settingsText().endsWith("[Practice]\nTypedAnswers=0\nMissedAgain=0\nSelfGrading=1\n"))
        << settingsText().toStdString();
    std::vector<std::string> kept;
    for (const siloma::test::AnswerRow& row : siloma::test::answerRowsOf("siloma-history.sqlite"))
        kept.push_back(row.kana + " " + std::to_string(row.right));
    EXPECT_EQ(kept, (std::vector<std::string>{"あ 0", "い 1"}));
}

// The drill's state shows beside the card while an addition is on, and fits its
// corner at every density; with every addition off it is never made.
TEST_F(PracticeWindowTest, TheDrillStateShowsWhileAnAdditionIsOn)
{
    TMainFormWnd& off = build();
    showActive();
    off.ShowNextBtn->setFocus();
    press();
    press();
    EXPECT_EQ(off.drillStateLabel(), nullptr);
    window.reset();

    writeSettings("[Main]\nSelected=0\nShow=1\n[Practice]\nSelfGrading=1\nRows=3\n"); // あ and か
    TMainFormWnd& w = build();
    showActive();
    ASSERT_NE(w.drillStateLabel(), nullptr) << "the groups show at once";
    EXPECT_EQ(w.drillStateLabel()->text(), QStringLiteral("Ряды: あ か"));
    w.ShowNextBtn->setFocus();
    for (int card = 1; card <= 4; ++card) {
        press(); // a reading
        press(); // its glyph
    }
    press(); // お's reading: the fifth card of ten
    EXPECT_EQ(w.drillStateLabel()->text(), QStringLiteral("Ряды: あ か\nКруг: 5 из 10\nВспомните: о — гласная"));
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Чтение: о, вспомните: о — гласная"));
    const QLabel* label = w.drillStateLabel();
    EXPECT_TRUE(label->isVisible());
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the text fits its corner";
    // The longest state there is fits too: four lines at the most.
    const_cast<QLabel*>(label)->setText(QStringLiteral("Ряды: 14 из 15\nКруг: 142 из 142\nПовтор ошибки\n"
                                                       "Вспомните: катакана, дзу — от цу"));
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the longest state fits its corner";
    EXPECT_LE(label->geometry().right(), w.SymbolDisplay->geometry().left()) << "left of the glyph area";
    QTest::keyClick(w.ShowNextBtn, Qt::Key_G, Qt::ControlModifier); // self-grading off: no addition on
    EXPECT_FALSE(label->isVisible());
}

// て typed "те", as the Hepburn spelling teaches it: right, counted right, and the
// program's spelling named in the box and to the screen reader.
TEST_F(PracticeWindowTest, AnAnswerInAnotherAcceptedSpellingIsRightWithTheProgramsSpelling)
{
    TMainFormWnd& w = build(siloma::test::bothStartsWith(18)); // set "Оба", て first
    showActive();
    w.ShowNextBtn->setFocus();
    menu().typedAnswers->trigger();
    press();
    ASSERT_EQ(w.session().cycle().curKana(), (siloma::Kana{siloma::Syllabary::Hiragana, 18}));
    type(QStringLiteral("те"));
    press();
    EXPECT_EQ(w.RusPron->text(), QStringLiteral("тэ = те"));
    EXPECT_EQ(readingColour(), QColor(0, 110, 0));
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Верно; по Поливанову — тэ"));
    ASSERT_TRUE(w.session().cycle().verdict().has_value());
    EXPECT_TRUE(w.session().cycle().verdict()->right);
    EXPECT_EQ(w.session().cycle().verdict()->programSpelling, "тэ");
    EXPECT_LT(QFontMetrics(w.RusPron->font()).horizontalAdvance(w.RusPron->text()), w.RusPron->contentsRect().width());
}

TEST(VerdictFontFloor, IsAThirdOfTheBoxsFontRoundedUpWithinLimits)
{
    // The box's font at 96, 120, 192 dpi and 144 dpi scaled by 1.25; a small one.
    for (const auto& [plain, floor] : {std::pair{35, 12}, {47, 16}, {73, 25}, {71, 24}, {20, 11}, {10, 10}})
        EXPECT_EQ(verdictFontFloor(plain), floor) << plain;
}

// A key held down gives a long wrong answer: the right reading stays whole at the
// start of the box, and as much of the answer as fits follows it, cut with "…",
// in a font no smaller than the floor. The screen reader hears it whole.
TEST_F(PracticeWindowTest, AVeryLongWrongAnswerIsCutAfterTheWholeReading)
{
    TMainFormWnd& w = build(); // "а", "и", ...
    choose(w.SymbolSet, 0);
    showActive();
    w.ShowNextBtn->setFocus();
    menu().typedAnswers->trigger();
    const int plainPixels = QFontInfo(w.RusPron->font()).pixelSize();
    const QString held = QStringLiteral("кккккккккккккккккккккккккк");
    ASSERT_EQ(held.size(), 26);

    press(); // "а"
    type(held);
    press();
    const QString shown = w.RusPron->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("а ≠ к"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_EQ(shown, QStringLiteral("а ≠ ") + held.left(shown.size() - 5) + QStringLiteral("…"));
    EXPECT_LT(QFontMetrics(w.RusPron->font()).horizontalAdvance(shown), w.RusPron->contentsRect().width());
    EXPECT_GE(QFontInfo(w.RusPron->font()).pixelSize(), verdictFontFloor(plainPixels));
    EXPECT_GE(QFontInfo(w.RusPron->font()).pixelSize(), 11);
    EXPECT_EQ(readingColour(), QColor(190, 0, 0));
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Неверно: а, ваш ответ: ") + held);
    EXPECT_EQ(w.RusPron->cursorPosition(), 0) << "the box shows its start";
}

// "ва" is the particle reading of the hiragana は: for the katakana ハ it is wrong,
// and the verdict names the reading it was judged by.
TEST_F(PracticeWindowTest, TheParticleReadingIsWrongForTheKatakana)
{
    TMainFormWnd& w = build(siloma::test::bothStartsWith(71 + 25)); // set "Оба", ハ first
    showActive();
    w.ShowNextBtn->setFocus();
    menu().typedAnswers->trigger();
    press();
    ASSERT_EQ(w.session().cycle().curKana(), (siloma::Kana{siloma::Syllabary::Katakana, 25}));
    type(QStringLiteral("ва"));
    press();
    EXPECT_EQ(w.RusPron->text(), QStringLiteral("ха ≠ ва"));
    EXPECT_EQ(readingColour(), QColor(190, 0, 0));
    EXPECT_EQ(w.notice().lastText(), QStringLiteral("Неверно: ха, ваш ответ: ва"));
    ASSERT_TRUE(w.session().cycle().verdict().has_value());
    EXPECT_FALSE(w.session().cycle().verdict()->right);
}

} // namespace
