// The rows dialog, "Итоги" and what the main window keeps of them, on the
// offscreen platform: boxes and buttons pressed with Qt Test, files read back
// from a temporary current folder.

#include "AdditionsMenu.h"
#include "AnswerRows.h"
#include "FileAccessSeam.h"
#include "GroupsDialog.h"
#include "HelpText.h"
#include "MainWindowFixture.h"
#include "ModalBoxRecorder.h"
#include "TotalsWnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <unistd.h>

using namespace siloma;
using siloma::test::entriesOf;
using siloma::test::MainWindowTest;
using siloma::test::readBytes;
using siloma::test::writeBytes;

namespace {

// Items are numbered through both syllabaries in one list, hiragana first. The katakana of the
// same table cell lies 71 further on, so か is 5 and カ is 5 + 71 = 76.
constexpr int ka = 5;
constexpr int katakanaKa = 76;

// Runs act on the modal window of type Window once it is shown by what runs next.
template <class Window>
void whenShown(std::function<void(Window&)> act)
{
    // The timer fires only once an event loop runs, which is the one the modal window starts. So
    // whenShown has to be called before the call that opens the window, and again for each further
    // window, as it acts once.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* window = qobject_cast<Window*>(modal);
        if (window == nullptr && modal != nullptr)
            modal->close(); // not the window expected: the test goes on to fail, not to wait
        // The assertion returns from the lambda, so act is not reached with a null window.
        ASSERT_NE(window, nullptr) << "no such modal window";
        act(*window);
    });
}

} // namespace

TEST(GroupsDialog, EachRowShowsItsKanaAndReadings)
{
    GroupsDialog dialog(GroupChoice::of(GroupPreset::All));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ряды для тренировки"));
    EXPECT_EQ(dialog.groupBox(0)->text(), QStringLiteral("あ い う え お   а, и, у, э, о"));
    EXPECT_EQ(dialog.groupBox(5)->text(), QStringLiteral("は ひ ふ へ ほ   ха/ва, хи, фу, хэ/э, хо"));
    EXPECT_EQ(dialog.groupBox(7)->text(), QStringLiteral("や ゆ よ   я, ю, ё"));
    EXPECT_EQ(dialog.groupBox(9)->text(), QStringLiteral("わ ん を   ва, н, о"));
    EXPECT_EQ(dialog.groupBox(14)->text(), QStringLiteral("ぱ ぴ ぷ ぺ ぽ   па, пи, пу, пэ, по"));
    for (int t = 0; t < GroupCount; ++t)
        EXPECT_TRUE(dialog.groupBox(t)->isChecked()) << t;
}

// The headings, the buttons in Russian ("ОК" in Cyrillic), and each whole on
// screen at the density the test runs at: no heading or button text cut short.
TEST(GroupsDialog, HeadingsAndButtonsAreRussianAndFit)
{
    GroupsDialog dialog(GroupChoice::of(GroupPreset::All));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QStringList headings;
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        headings << box->title();
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->title()), box->contentsRect().width())
            << box->title().toStdString();
    }
    headings.sort();
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Звонкие и полузвонкие"), QStringLiteral("Основные"),
                                     QStringLiteral("Сочетания")}));
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("ОК"));
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        buttons << button->text();
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text().remove(u'&')), button->width())
            << button->text().toStdString();
    }
    EXPECT_TRUE(buttons.contains(QStringLiteral("Отмена")));
    const QSize screen = dialog.screen()->availableGeometry().size();
    EXPECT_LE(dialog.width(), screen.width());
    EXPECT_LE(dialog.height(), screen.height());
}

TEST(GroupsDialog, BoxesAndShortcutsChooseRowsAndTheLastRowStays)
{
    GroupsDialog dialog(GroupChoice::of(GroupPreset::Basic));
    EXPECT_FALSE(dialog.groupBox(10)->isChecked());
    dialog.show();
    QTest::mouseClick(dialog.presetButton(GroupPreset::Voiced), Qt::LeftButton);
    EXPECT_EQ(dialog.groups().bits(), 0x7C00u);
    EXPECT_FALSE(dialog.groupBox(0)->isChecked());
    EXPECT_TRUE(dialog.groupBox(14)->isChecked());
    for (int t = 10; t < 14; ++t)
        dialog.groupBox(t)->click();
    EXPECT_EQ(dialog.groups().bits(), 1u << 14);
    dialog.groupBox(14)->click(); // the last chosen row
    EXPECT_TRUE(dialog.groupBox(14)->isChecked());
    EXPECT_EQ(dialog.groups().bits(), 1u << 14);
    dialog.groupBox(1)->click();
    EXPECT_EQ(dialog.groups().bits(), (1u << 14) | (1u << 1));
    QTest::mouseClick(dialog.presetButton(GroupPreset::All), Qt::LeftButton);
    EXPECT_TRUE(dialog.groups().all());
    QTest::mouseClick(dialog.presetButton(GroupPreset::Basic), Qt::LeftButton);
    EXPECT_EQ(dialog.groups().bits(), 0x03FFu);
    EXPECT_TRUE(dialog.groupBox(9)->isChecked());
    EXPECT_FALSE(dialog.groupBox(10)->isChecked());
}

// The additions never touched: the window's end writes [Main] and nothing else.
// The help text the program ships tells of every item of the context menu, by
// the words the menu shows.
TEST_F(MainWindowTest, TheShippedHelpTextTellsOfEveryItemOfTheMenu)
{
    QFile file(QStringLiteral(SILOMA_SHIPPED_HELP_TEXT));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString help = siloma::decodeHelpText(file.readAll());
    ASSERT_GT(help.size(), 1000) << "the help text is there";
    int items = 0;
    for (const QAction* action : build().additionsMenu().menu().actions()) {
        if (action->isSeparator())
            continue;
        ++items;
        EXPECT_TRUE(help.contains(QStringLiteral("«") + action->text() + QStringLiteral("»")))
            << "no «" << action->text().toStdString() << "» in the help text";
    }
    EXPECT_EQ(items, 9);
}

TEST_F(MainWindowTest, UntouchedAdditionsWriteOnlyMain)
{
    TMainFormWnd& w = build();
    for (int i = 0; i < 6; ++i)
        w.ShowNextBtn->click();
    window.reset();
    EXPECT_EQ(entriesOf("."), "siloma.ini");
    EXPECT_EQ(settingsText(), QByteArray("[Main]\nSelected=2\nShow=0\n"));
}

TEST_F(MainWindowTest, StoredRowsAreDrilledAndKept)
{
    writeSettings("[Main]\nShow=2\n[Practice]\nRows=2\n");
    TMainFormWnd& w = build(); // ascending orders
    std::vector<int> cards;
    for (int i = 0; i < 11; ++i) {
        w.ShowNextBtn->click();
        cards.push_back(w.session().cycle().curIndex());
    }
    EXPECT_EQ(cards, (std::vector<int>{5, 6, 7, 8, 9, 76, 77, 78, 79, 80, 5}));
    window.reset();
    EXPECT_EQ(settingsText(), QByteArray("[Main]\nShow=2\nSelected=2\n[Practice]\nRows=2\n"));
}

TEST_F(MainWindowTest, RowsChosenInTheDialogAreDrilledAndWrittenAtTheEnd)
{
    TMainFormWnd& w = build();
    whenShown<GroupsDialog>([](GroupsDialog& dialog) {
        dialog.presetButton(GroupPreset::Voiced)->click();
        dialog.okButton()->click();
    });
    w.GroupsClick(&w);
    EXPECT_EQ(w.session().groups().bits(), 0x7C00u);
    w.ShowNextBtn->click();
    EXPECT_EQ(w.session().cycle().curIndex(), 46) << "the first voiced item of ascending orders";
    window.reset();
    EXPECT_EQ(settingsText(), QByteArray("[Main]\nSelected=2\nShow=0\n[Practice]\nRows=31744\n"));

    // "Отмена" keeps the rows as they were, and writes nothing new.
    build();
    whenShown<GroupsDialog>([](GroupsDialog& dialog) {
        dialog.presetButton(GroupPreset::Basic)->click();
        dialog.reject();
    });
    window->GroupsClick(window.get());
    EXPECT_EQ(window->session().groups().bits(), 0x7C00u);
}

// Nothing of the history is read at start; a history file that is not the
// program's is moved aside at the first answer, with a notice.
TEST_F(MainWindowTest, ADamagedHistoryIsMovedAsideWithAMessage)
{
    writeBytes("siloma.ini", "[Main]\nSelected=0\nShow=2\n[Practice]\nSelfGrading=1\n");
    writeBytes("siloma-history.sqlite", "[Main]\nSelected=2\n");
    siloma::test::ModalBoxRecorder recorder;
    TMainFormWnd& w = build();
    QApplication::processEvents();
    EXPECT_TRUE(recorder.boxes.empty()) << "the history is not read at start";
    w.ShowNextBtn->click(); // あ
    w.ShowNextBtn->click(); // い: あ judged right
    QTRY_COMPARE(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text,
              QStringLiteral("Файл истории ./siloma-history.sqlite не похож на историю Силомы или повреждён. Он ничем "
                             "не изменён и сохранён как ./siloma-history.sqlite.damaged, а история начинается заново."));
    EXPECT_EQ(recorder.boxes[0].icon, QMessageBox::Information) << "a notice, not an error";
    EXPECT_EQ(readBytes("siloma-history.sqlite.damaged"), "[Main]\nSelected=2\n");
    EXPECT_EQ(siloma::test::answerRowsOf("siloma-history.sqlite").size(), 1u);
}

// As a new learner: rows chosen from the context menu, a card marked "не знал",
// the program closed and started again, "Итоги" as they were, then a drill of the
// most missed only.
TEST_F(MainWindowTest, RowsAndProgressOutliveTheRunAndTheMostMissedAreDrilled)
{
    TMainFormWnd& w = build();                // ascending orders; "Оба", "Сначала символ"
    w.additionsMenu().missedAgain->trigger(); // "не знал" is there with an addition on
    whenShown<GroupsDialog>([](GroupsDialog& dialog) {
        dialog.presetButton(GroupPreset::All)->click();
        for (int t = 0; t < GroupCount; ++t) {
            if (t != 1)
                dialog.groupBox(t)->click();
        }
        dialog.okButton()->click();
    });
    w.additionsMenu().groups->trigger();
    ASSERT_EQ(w.session().groups().bits(), 1u << 1);
    w.ShowNextBtn->click(); // か
    EXPECT_EQ(w.session().cycle().curIndex(), ka);
    w.ShowNextBtn->click(); // its reading
    w.additionsMenu().notKnown->trigger();
    w.ShowNextBtn->click(); // き
    w.ShowNextBtn->click();
    w.ShowNextBtn->click(); // く; き went on without a mark: right
    EXPECT_EQ(w.session().cycle().curIndex(), 7);
    window.reset();

    EXPECT_EQ(entriesOf("."), "siloma-history.sqlite siloma.ini");
    EXPECT_EQ(settingsText(),
              QByteArray("[Main]\nSelected=2\nShow=0\n[Practice]\nTypedAnswers=0\nMissedAgain=1\nRows=2\n"));
    const std::vector<siloma::test::AnswerRow> kept = siloma::test::answerRowsOf("siloma-history.sqlite");
    ASSERT_EQ(kept.size(), 1u) << "き, gone on from, was judged by nobody";
    EXPECT_EQ(kept[0].kana, "か");
    EXPECT_EQ(kept[0].right, 0);
    EXPECT_FALSE(kept[0].typed.has_value());

    TMainFormWnd& again = build();
    EXPECT_EQ(again.session().groups().bits(), 1u << 1);
    whenShown<TotalsWnd>([](TotalsWnd& totals) { totals.drillButton()->click(); });
    again.additionsMenu().totals->trigger();
    EXPECT_TRUE(again.session().drillingMostMissed());
    std::vector<int> cards;
    for (int i = 0; i < 3; ++i) {
        again.ShowNextBtn->click();
        again.ShowNextBtn->click();
        cards.push_back(again.session().cycle().curIndex());
    }
    EXPECT_EQ(cards, (std::vector<int>{ka, ka, ka}));
}
