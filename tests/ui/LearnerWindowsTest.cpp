// The rows dialog, "Итоги" and what the main window keeps of them, on the
// offscreen platform: boxes and buttons pressed with Qt Test, files read back
// from a temporary current folder.

#include "AdditionsMenu.h"
#include "FileAccessSeam.h"
#include "GroupsDialog.h"
#include "HelpText.h"
#include "MainWindowFixture.h"
#include "ModalBoxRecorder.h"
#include "ProgressKeeper.h"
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

constexpr int ka = 5;
constexpr int katakanaKa = 76;

// Runs act on the modal window of type Window once it is shown by what runs next.
template <class Window>
void whenShown(std::function<void(Window&)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* window = qobject_cast<Window*>(modal);
        if (window == nullptr && modal != nullptr)
            modal->close(); // not the window expected: the test goes on to fail, not to wait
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

TEST(TotalsWnd, ShowsTheRunTheKanaShadedAndTheMostMissedFirst)
{
    Progress progress;
    progress.recordShown(ka);
    progress.recordVerdict(ka, false, 1765843200); // 2025-12-16 00:00 UTC
    progress.recordShown(katakanaKa);
    progress.recordVerdict(katakanaKa, false, 1765843200);
    progress.recordShown(katakanaKa);
    progress.recordVerdict(katakanaKa, false, 1765929600);
    progress.recordShown(0);
    progress.recordVerdict(0, true, 1765929600);
    TotalsWnd totals(progress);
    EXPECT_EQ(totals.windowTitle(), QStringLiteral("Итоги"));
    EXPECT_EQ(totals.tallyLabel()->text(), QStringLiteral("Эта тренировка: 4 карточки, 1 верно, 3 ошибки"));

    QTableWidgetItem* hiraKa = totals.table(false)->item(1, 0);
    EXPECT_EQ(hiraKa->text(), QStringLiteral("か\nка"));
    EXPECT_EQ(hiraKa->data(Qt::AccessibleTextRole).toString(), QStringLiteral("か ка: 1 показ, 0 верно, 1 ошибка"));
    QTableWidgetItem* kataKa = totals.table(true)->item(1, 0);
    EXPECT_EQ(kataKa->text(), QStringLiteral("カ\nка"));
    EXPECT_EQ(kataKa->background().color(), QColor(200, 30, 30)) << "the most missed: the deepest red";
    EXPECT_EQ(hiraKa->background().color(), TotalsWnd::shadeFor(1, 2));
    EXPECT_EQ(totals.table(false)->item(0, 0)->background().color(), QColor(Qt::white)) << "never missed";
    EXPECT_EQ(totals.table(false)->item(0, 1)->data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("い и: ещё не было"));
    // や's row has three kana; its other cells are empty and take no focus.
    EXPECT_EQ(totals.table(false)->item(7, 2)->text(), QStringLiteral("よ\nё"));
    EXPECT_EQ(totals.table(false)->item(7, 3)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(totals.table(true)->item(9, 2)->text(), QStringLiteral("ヲ\nо"));

    ASSERT_EQ(totals.mostMissedList()->count(), 2);
    EXPECT_EQ(totals.mostMissedList()->item(0)->text().left(15), QStringLiteral("カ ка: 2 ошибки,"));
    EXPECT_EQ(totals.mostMissedList()->item(1)->text().left(15), QStringLiteral("か ка: 1 ошибка,"));
    EXPECT_TRUE(totals.drillButton()->isEnabled());
}

// No reading is cut short: "ди/дзи", the longest, fits its cell in the font the
// window uses, here that of a dense screen (the text 1.5 times its usual size).
TEST(TotalsWnd, EveryReadingFitsItsCell)
{
    const QFont usual = QApplication::font();
    QFont large = usual;
    large.setPixelSize(20);
    QApplication::setFont(large);
    const auto restore = qScopeGuard([&] { QApplication::setFont(usual); });
    Progress progress;
    constexpr int di = 57; // ぢ, "ди/дзи"
    for (int miss = 0; miss < 1000; ++miss)
        progress.recordVerdict(di + RowCount, false, 4102401600); // 2099-12-31, noon UTC
    TotalsWnd totals(progress);
    totals.show();
    for (const bool katakana : {false, true}) {
        QTableWidget* table = totals.table(katakana);
        const QFontMetrics metrics(table->font());
        QTableWidgetItem* cell = table->item(12, 1);
        ASSERT_TRUE(cell->text().endsWith(QStringLiteral("ди/дзи"))) << cell->text().toStdString();
        EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("ди/дзи")), table->columnWidth(1)) << katakana;
        EXPECT_LE(2 * metrics.height(), table->rowHeight(12)) << katakana;
    }
    ASSERT_EQ(totals.mostMissedList()->count(), 1);
    EXPECT_EQ(totals.mostMissedList()->item(0)->text(), QStringLiteral("ヂ ди/дзи: 1000 ошибок, последняя 31.12.2099"));
}

TEST(TotalsWnd, ShadesDeepenWithTheMisses)
{
    EXPECT_EQ(TotalsWnd::shadeFor(0, 5), QColor(Qt::white));
    EXPECT_EQ(TotalsWnd::shadeFor(5, 5), QColor(200, 30, 30));
    int previousGreen = 256;
    for (std::uint32_t missed = 1; missed <= 5; ++missed) {
        const int green = TotalsWnd::shadeFor(missed, 5).green();
        EXPECT_LT(green, previousGreen) << missed;
        previousGreen = green;
    }
    EXPECT_LT(TotalsWnd::shadeFor(1, 5).green(), 255) << "one miss is seen";
}

TEST(TotalsWnd, ResetAsksFirstAndClearsOnlyWhenConfirmed)
{
    Progress progress;
    progress.recordVerdict(ka, false, 10);
    TotalsWnd totals(progress);
    int asked = 0;
    bool answer = false;
    totals.confirmReset = [&](QWidget*) {
        ++asked;
        return answer;
    };
    totals.resetButton()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(progress.counts(ka).missed, 1u) << "declined: nothing cleared";
    answer = true;
    totals.resetButton()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(totals.mostMissedList()->item(0)->text(), QStringLiteral("Ошибок пока нет"));
    EXPECT_EQ(totals.tallyLabel()->text(), QStringLiteral("Эта тренировка: 0 карточек, 0 верно, 0 ошибок"));
    EXPECT_FALSE(totals.drillButton()->isEnabled());
    EXPECT_FALSE(totals.resetButton()->isEnabled());
}

TEST(TotalsWnd, OnlyTheMostMissedClosesTheWindowWithThatChoice)
{
    Progress progress;
    progress.recordVerdict(ka, false, 10);
    TotalsWnd totals(progress);
    totals.show();
    EXPECT_FALSE(totals.drillMostMissed());
    totals.drillButton()->click();
    EXPECT_TRUE(totals.drillMostMissed());
    EXPECT_EQ(totals.result(), QDialog::Accepted);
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
    EXPECT_EQ(items, 8);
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

TEST_F(MainWindowTest, ADamagedProgressFileIsMovedAsideWithAMessage)
{
    writeBytes("siloma-progress.ini", "[Main]\nSelected=2\n");
    siloma::test::ModalBoxRecorder recorder;
    build();
    QTRY_COMPARE(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text,
              QStringLiteral("Файл итогов ./siloma-progress.ini не прочитан: это не файл итогов Siloma. Он ничем не "
                             "изменён и сохранён как ./siloma-progress.ini.damaged, а итоги начинаются заново."));
    EXPECT_EQ(recorder.boxes[0].icon, QMessageBox::Information) << "a notice, not an error";
    EXPECT_EQ(readBytes("siloma-progress.ini.damaged"), "[Main]\nSelected=2\n");
    EXPECT_FALSE(QFile::exists(QStringLiteral("siloma-progress.ini")));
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

    EXPECT_EQ(entriesOf("."), "siloma-progress.ini siloma.ini");
    EXPECT_EQ(settingsText(),
              QByteArray("[Main]\nSelected=2\nShow=0\n[Practice]\nTypedAnswers=0\nMissedAgain=1\nRows=2\n"));
    const ProgressRead kept = Progress::fromText(readBytes("siloma-progress.ini"));
    ASSERT_TRUE(kept.progress) << kept.error;
    EXPECT_EQ(kept.progress->counts(ka).shown, 1u);
    EXPECT_EQ(kept.progress->counts(ka).missed, 1u);
    EXPECT_GT(kept.progress->counts(ka).lastMissed, 1765843200);
    EXPECT_EQ(kept.progress->counts(6), (ItemCounts{1, 1, 0, 0}));
    EXPECT_EQ(kept.progress->counts(7), (ItemCounts{1, 0, 0, 0}));

    TMainFormWnd& again = build();
    EXPECT_EQ(again.session().groups().bits(), 1u << 1);
    whenShown<TotalsWnd>([](TotalsWnd& totals) {
        EXPECT_EQ(totals.mostMissedList()->item(0)->text().left(15), QStringLiteral("か ка: 1 ошибка,"));
        EXPECT_EQ(totals.table(false)->item(1, 0)->background().color(), QColor(200, 30, 30));
        totals.drillButton()->click();
    });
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

// The keeper counts each card as its item of Both, and keeps a history only once
// the learner used the additions or found one from before.
TEST_F(MainWindowTest, TheKeeperCountsCardsAsItemsOfBothAndKeepsOnlyWhatWasUsed)
{
    ProgressKeeper keeper;
    keeper.load();
    keeper.recordShown(Kana::ofItem(SymbolSetKind::Katakana, 5));
    keeper.recordShown(Kana::ofItem(SymbolSetKind::Hiragana, 5));
    keeper.recordShown(Kana::ofItem(SymbolSetKind::Both, 80));
    keeper.recordVerdict(CardVerdict{Kana::ofItem(SymbolSetKind::Katakana, 5), true, true, {}});
    EXPECT_EQ(keeper.progress().counts(katakanaKa), (ItemCounts{1, 1, 0, 0}));
    EXPECT_EQ(keeper.progress().counts(ka), (ItemCounts{1, 0, 0, 0}));
    EXPECT_EQ(keeper.progress().counts(80).shown, 1u);
    keeper.save();
    EXPECT_FALSE(QFile::exists(QStringLiteral("siloma-progress.ini"))) << "going on is no use of the additions";

    keeper.recordVerdict(CardVerdict{Kana::ofItem(SymbolSetKind::Both, 80), false, true, {}}); // "не знал"
    EXPECT_EQ(keeper.progress().counts(80).missed, 1u);
    keeper.save();
    ASSERT_TRUE(QFile::exists(QStringLiteral("siloma-progress.ini")));

    // A file found at start is kept up to date without any further use.
    ProgressKeeper next;
    next.load();
    EXPECT_EQ(next.progress().counts(80).missed, 1u);
    next.recordShown(Kana::ofItem(SymbolSetKind::Hiragana, 0));
    next.save();
    const ProgressRead read = Progress::fromText(readBytes("siloma-progress.ini"));
    ASSERT_TRUE(read.progress) << read.error;
    EXPECT_EQ(read.progress->counts(0).shown, 1u);
}

namespace {

bool failNewFiles(siloma::files::seam::Step step)
{
    return step == siloma::files::seam::Step::TemporaryCreated;
}

} // namespace

// A history that cannot be written is reported with the file's name and, when there
// is more to say, what happened; the file stays as it was.
TEST_F(MainWindowTest, AProgressFileThatCannotBeWrittenSaysWhy)
{
    const std::string found = Progress().toText();
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* message;
    } cases[] = {
        {"a file with another name", [] { ASSERT_EQ(::link("siloma-progress.ini", "other name"), 0); },
         "Unable to write to ./siloma-progress.ini (it is not a file this program can replace as it is)"},
        {"no new file beside it", [] { siloma::files::seam::setFailHook(failNewFiles); },
         "Unable to write to ./siloma-progress.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink("other name");
        writeBytes("siloma-progress.ini", found);
        ProgressKeeper keeper;
        keeper.load();
        keeper.recordShown(Kana::ofItem(SymbolSetKind::Hiragana, 0));
        c.prepare();
        std::string message = "(no error)";
        try {
            keeper.save();
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        siloma::files::seam::setFailHook(nullptr);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(readBytes("siloma-progress.ini"), found);
    }
}
