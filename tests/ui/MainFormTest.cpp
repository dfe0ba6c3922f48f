// The main window driven as a user drives it: presses of "Дальше!" under each
// order, the keyboard rules, the radio groups, the glyph area, the settings at
// start and at the end.

#include "MainWindowFixture.h"
#include "ModalBoxRecorder.h"

#include "Application.h"
#include "GlyphSurface.h"
#include "IniFile.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <vector>

namespace {

using siloma::ShowOrderKind;
using siloma::SymbolSetKind;
using siloma::test::isAllWhite;
using siloma::test::MainWindowTest;
using siloma::test::reading;
using siloma::test::showsExactly;

// With no settings file the window has to fall back on its own defaults, item 2 of the sets and
// item 0 of the orders. The radio buttons and the session are checked apart, since one could be
// set without the other.
TEST_F(MainWindowTest, WithoutSettingsItStartsBlankOnBothAndGlyphFirst)
{
    TMainFormWnd& w = build();
    EXPECT_TRUE(w.SymbolSet->item(2)->isChecked());
    EXPECT_TRUE(w.ShowFirst->item(0)->isChecked());
    EXPECT_EQ(w.session().cycle().SelectedSet, SymbolSetKind::Both);
    EXPECT_EQ(w.session().cycle().ShowOrder, ShowOrderKind::SymbolFirst);
    EXPECT_TRUE(w.RusPron->text().isEmpty());
    EXPECT_TRUE(isAllWhite(w.SymbolDisplay->surface()));
    EXPECT_FALSE(w.session().cycle().symbolShown());
    EXPECT_FALSE(w.session().cycle().pronShown());
    using siloma::GlyphListName;
    const siloma::ImageList& hiragana = w.imageList(GlyphListName::Hiragana);
    const siloma::ImageList& katakana = w.imageList(GlyphListName::Katakana);
    const siloma::ImageList& fullList = w.imageList(GlyphListName::Full);
    EXPECT_EQ(hiragana.count(), 71);
    EXPECT_EQ(katakana.count(), 71);
    // An assertion that stops the test, because mask(141) below needs a list of this length.
    ASSERT_EQ(fullList.count(), 142);
    // The full list is the 71 hiragana rows followed by the 71 katakana rows, so full item n is
    // katakana row n - 71 from 71 on. The four samples are the two ends of each half: 70 is still
    // hiragana row 70, and 71 is already katakana row 0.
    for (const auto& [full, source, row] : {std::tuple{0, &hiragana, 0}, std::tuple{70, &hiragana, 70},
                                            std::tuple{71, &katakana, 0}, std::tuple{141, &katakana, 70}})
        EXPECT_EQ(fullList.mask(full), source->mask(row)) << full;
}

TEST_F(MainWindowTest, TheFocusStartsOnTheSelectedItemOfTheSymbolSet)
{
    // Item 1 is not the default, so the focus can only land there if the stored choice was applied
    // before the window was shown.
    writeSettings("[Main]\nSelected=1\n");
    build();
    // QApplication::focusWidget() is null while no window of the program is active, hence the wait
    // for activation.
    showActive();
    EXPECT_EQ(QApplication::focusWidget(), window->SymbolSet->item(1));
}

// One press: what the glyph area and the reading box show afterwards.
struct Shown {
    int glyph;   // item index into the list of the set, or -1 for a white area
    int reading; // item index whose reading shows, or -1 for an empty box
};

// One run of the sequence test. set and order are item indexes in the two radio groups, and
// presses holds one entry for each click, in order.
struct PressCase {
    const char* name;
    int set;
    int order;
    std::vector<Shown> presses;
};

class PressSequence : public MainWindowTest, public testing::WithParamInterface<PressCase> {};

TEST_P(PressSequence, EachPressShowsWhatTheOrderSays)
{
    TMainFormWnd& w = build(); // orders 0, 1, 2, ...
    choose(w.SymbolSet, GetParam().set);
    choose(w.ShowFirst, GetParam().order);
    // Placed in the order of the radio items, so that the set number of a case picks its list
    // directly: 0 hiragana, 1 katakana, 2 the full list.
    const siloma::ImageList* lists[] = {&w.imageList(siloma::GlyphListName::Hiragana),
                                        &w.imageList(siloma::GlyphListName::Katakana),
                                        &w.imageList(siloma::GlyphListName::Full)};
    const siloma::ImageList& list = *lists[GetParam().set];

    // Counts from 1 and serves only to name the press in a failure message.
    int press = 0;
    for (const Shown& expected : GetParam().presses) {
        ++press;
        QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton);
        if (expected.glyph < 0)
            EXPECT_TRUE(isAllWhite(w.SymbolDisplay->surface())) << "press " << press;
        else
            EXPECT_TRUE(showsExactly(w.SymbolDisplay->surface(), list.mask(expected.glyph))) << "press " << press;
        // reading() knows items 0 to 4 only and fails the test for others, so a longer sequence
        // needs that table extended first.
        EXPECT_EQ(w.RusPron->text(), expected.reading < 0 ? QString() : reading(expected.reading)) << "press " << press;
    }
}

// Under the two-step orders a card takes two presses. In GlyphFirstHiragana, {0, -1} is glyph 0
// alone, {0, 0} adds its reading, and {1, -1} brings glyph 1 and must empty the box again. Under
// "together" each press is a whole new card, so the item number rises every time.
INSTANTIATE_TEST_SUITE_P(
    Orders, PressSequence,
    testing::Values(PressCase{"GlyphFirstHiragana", 0, 0, {{0, -1}, {0, 0}, {1, -1}, {1, 1}, {2, -1}}},
                    PressCase{"ReadingFirstKatakana", 1, 1, {{-1, 0}, {0, 0}, {-1, 1}, {1, 1}, {-1, 2}}},
                    PressCase{"TogetherBoth", 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
                    PressCase{"TogetherKatakana", 1, 2, {{0, 0}, {1, 1}}}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, BothDrawsKatakanaItemsFromTheFullListWithTheirRowsReading)
{
    // 116 = 71 + 45, that is katakana row 45. The expected reading is spelled out below because
    // reading() does not accept an index above 4.
    TMainFormWnd& w = build(siloma::test::bothStartsWith(116)); // ヲ, read "о"
    choose(w.ShowFirst, 2);
    QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton);
    EXPECT_TRUE(showsExactly(w.SymbolDisplay->surface(), w.imageList(siloma::GlyphListName::Katakana).mask(116 - 71)));
    EXPECT_EQ(w.RusPron->text(), QStringLiteral("о"));
}

TEST_F(MainWindowTest, TheGlyphAreaShowsTheSurfaceEnlargedByWholePixelsInBlackAndWhite)
{
    TMainFormWnd& w = build();
    showActive();
    QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton);
    // On a blank surface the pixel comparison below would hold for any plain white area and prove
    // nothing about the scaling.
    ASSERT_FALSE(isAllWhite(w.SymbolDisplay->surface()));

    // 80 x 80 at 120 dpi, 60 x 60 at 96, 120 x 120 device pixels where Qt scales by 2.
    const QImage shown = w.SymbolDisplay->grab().toImage();
    // size() is in logical pixels while the grabbed image is in device pixels, so the ratio is
    // needed to compare the two and to walk the whole image.
    const QSize size = w.SymbolDisplay->size() * w.SymbolDisplay->devicePixelRatio();
    ASSERT_EQ(shown.size(), size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Drops the alpha byte, so that opaque black compares equal to 0.
            const QRgb pixel = shown.pixel(x, y) & 0xffffffu;
            // A smoothed enlargement would give greys at the edges and fail here. Assertions end
            // the test at the first bad pixel instead of reporting thousands.
            ASSERT_TRUE(pixel == 0 || pixel == 0xffffffu) << x << "," << y;
            // Maps a device pixel back to its surface pixel by integer division. At a width of 80,
            // x = 0, 1, 2, 3, 4 gives 0, 0, 1, 2, 3, so some surface pixels are drawn two wide and
            // none is blended.
            ASSERT_EQ(pixel == 0,
                      siloma::test::isBlack(w.SymbolDisplay->surface(), x * 60 / size.width(), y * 60 / size.height()))
                << x << "," << y;
        }
    }
}

TEST_F(MainWindowTest, ChoicesTakeEffectAtTheNextPressAndChangeNothingOnScreen)
{
    TMainFormWnd& w = build();
    choose(w.SymbolSet, 0);
    QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton); // hiragana 0, glyph only
    // A QImage copy shares its data until one side is painted on, so this one keeps the picture as
    // it is now even if the window draws later.
    const QImage before = w.SymbolDisplay->surface();

    choose(w.SymbolSet, 1);
    choose(w.ShowFirst, 1);
    EXPECT_EQ(w.session().cycle().SelectedSet, SymbolSetKind::Katakana);
    EXPECT_EQ(w.session().cycle().ShowOrder, ShowOrderKind::ReadingFirst);
    EXPECT_EQ(w.SymbolDisplay->surface(), before);
    EXPECT_TRUE(w.RusPron->text().isEmpty());
    EXPECT_TRUE(w.session().cycle().symbolShown());

    // The hiragana card still had its reading to come. The new order drops that step, and the
    // expected item is 1, not 0: changing the set does not start the count again.
    QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton); // a new katakana card, reading only
    EXPECT_TRUE(isAllWhite(w.SymbolDisplay->surface()));
    EXPECT_EQ(w.RusPron->text(), reading(1));
}

TEST_F(MainWindowTest, ChoosingTheSelectedItemAgainRaisesNothing)
{
    TMainFormWnd& w = build();
    showActive();
    // The spies are attached after build(), so whatever the initial selection raised is not
    // counted.
    QSignalSpy setEvents(w.SymbolSet, &siloma::RadioGroup::itemSelected);
    QSignalSpy orderEvents(w.ShowFirst, &siloma::RadioGroup::itemSelected);
    choose(w.SymbolSet, 2);
    choose(w.ShowFirst, 0);
    EXPECT_EQ(setEvents.count(), 0);
    EXPECT_EQ(orderEvents.count(), 0);
    // A real change must be counted once. Without this step the zeros above would also pass if the
    // signal were never raised at all.
    choose(w.ShowFirst, 2);
    EXPECT_EQ(orderEvents.count(), 1);
    EXPECT_EQ(w.session().cycle().ShowOrder, ShowOrderKind::Together);
}

TEST_F(MainWindowTest, ArrowKeysMoveWithinARadioGroupAndStoreTheChoice)
{
    TMainFormWnd& w = build();
    showActive(); // focus on "Оба"
    // Left and Up step back, Right and Down step forward, so the choice goes 2, 1, 0, 1. Each key
    // is sent to the current focus, because the focus moves with the choice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(w.session().cycle().SelectedSet, SymbolSetKind::Katakana);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(w.session().cycle().SelectedSet, SymbolSetKind::Hiragana);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w.session().cycle().SelectedSet, SymbolSetKind::Katakana);
    EXPECT_EQ(QApplication::focusWidget(), w.SymbolSet->item(1));

    // Tab leaves the group as a whole and lands on the checked item of the next one, not on the
    // next radio button of the same group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.ShowFirst->item(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w.session().cycle().ShowOrder, ShowOrderKind::ReadingFirst);
    EXPECT_TRUE(w.RusPron->text().isEmpty()); // nothing drawn by a choice
}

TEST_F(MainWindowTest, EnterPressesNextUnlessAnotherPushButtonHasTheFocus)
{
    TMainFormWnd& w = build();
    showActive();
    auto* application = siloma::Application::instance();
    ASSERT_NE(application, nullptr);
    // The exit is only a signal here: it is counted, and the window lives on for the steps that
    // follow.
    QSignalSpy terminate(application, &siloma::Application::terminateRequested);

    // On a radio item: "Дальше!". With Shift, Ctrl or Alt held, main or keypad
    // Enter: nothing (QDialog itself passes keypad Enter whatever is held).
    for (const Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, held);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, held | Qt::KeypadModifier);
    }
    EXPECT_TRUE(isAllWhite(w.SymbolDisplay->surface()));
    // The same on the reading box, which the mouse can focus.
    w.RusPron->setFocus();
    QTest::keyClick(w.RusPron, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(isAllWhite(w.SymbolDisplay->surface()));
    // Back to a radio item, so that the plain Enter below is tested where the modified ones did
    // nothing.
    w.SymbolSet->item(2)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(isAllWhite(w.SymbolDisplay->surface()));
    EXPECT_TRUE(w.session().cycle().symbolShown());

    // On a table button or "Справка": that button, which leaves the main window's
    // focus on "Дальше!"; not with Ctrl held. The help window (and the error box of a
    // missing help text) are closed as they open.
    siloma::test::ModalBoxRecorder modals;
    for (QPushButton* button : {w.ShowHiraBtn, w.ShowKataBtn, w.HelpBtn}) {
        // The card drawn above still waits for its reading. If Enter on a button also pressed
        // "Дальше!", that reading would appear and the comparison below would fail.
        const QString shownReading = w.RusPron->text();
        button->setFocus();
        // A press moves the focus to "Дальше!", so the focus still being on this button shows that
        // Ctrl+Enter did not press it.
        QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), button) << button->objectName().toStdString();
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(w.RusPron->text(), shownReading) << button->objectName().toStdString();
        // Asks the window for its own focus child, which it keeps while another window is active;
        // the application-wide focus would then be in that other window.
        EXPECT_EQ(w.focusWidget(), w.ShowNextBtn) << button->objectName().toStdString();
        // A table window is active now; the learner comes back to the main window.
        showActive();
        EXPECT_EQ(QApplication::focusWidget(), w.ShowNextBtn) << button->objectName().toStdString();
    }
    EXPECT_FALSE(modals.boxes.empty()); // the help window was opened
    // Reveals reading 0 of the card drawn before the loop, which also shows that none of the three
    // buttons moved the cycle on. Keypad Enter without other modifiers counts as Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w.RusPron->text(), reading(0)); // the reveal

    // On the reading box, focused by the mouse: "Дальше!".
    QTest::mouseClick(w.RusPron, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), w.RusPron);
    QTest::keyClick(w.RusPron, Qt::Key_Return);
    EXPECT_TRUE(w.RusPron->text().isEmpty()); // a new card, glyph only
    EXPECT_EQ(terminate.count(), 0);

    // On "Выход": the end.
    w.ExitBtn->setFocus();
    QTest::keyClick(w.ExitBtn, Qt::Key_Return);
    EXPECT_EQ(terminate.count(), 1);
}

TEST_F(MainWindowTest, EscAndTheCloseBoxPressExitFromAnyControlAndNeverHideTheWindow)
{
    TMainFormWnd& w = build();
    showActive();
    // The count runs on through the whole test, so each expected number is one more than the last
    // accepted exit.
    QSignalSpy terminate(siloma::Application::instance(), &siloma::Application::terminateRequested);
    QSignalSpy rejected(&w, &QDialog::rejected);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // a radio item
    EXPECT_EQ(terminate.count(), 1);
    QTest::mouseClick(w.RusPron, Qt::LeftButton);
    QTest::keyClick(w.RusPron, Qt::Key_Escape);
    EXPECT_EQ(terminate.count(), 2);
    w.ShowNextBtn->setFocus();
    QTest::keyClick(w.ShowNextBtn, Qt::Key_Escape);
    EXPECT_EQ(terminate.count(), 3);
    QTest::keyClick(w.ShowNextBtn, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(terminate.count(), 3);

    // close() returns false when the window refuses the close event. The refusal keeps it on
    // screen while the exit request goes out.
    const bool closed = w.close(); // the close box
    EXPECT_FALSE(closed);
    EXPECT_EQ(terminate.count(), 4);
    EXPECT_TRUE(w.isVisible());
    // By default QDialog answers Esc with reject(), which hides the dialog and emits this signal;
    // a zero shows that path was not taken.
    EXPECT_EQ(rejected.count(), 0);
}

TEST_F(MainWindowTest, TabVisitsTheControlsInOrderAndNeverTheReadingBox)
{
    TMainFormWnd& w = build();
    showActive();
    // A radio group is a single tab stop, its checked item, so the default choices 2 and 0 stand
    // for the groups. The reading box is left out on purpose: reaching it would shift every later
    // step.
    const std::vector<QWidget*> order = {
        w.SymbolSet->item(2), w.ShowFirst->item(0), w.ShowHiraBtn, w.ShowKataBtn, w.HelpBtn, w.ShowNextBtn, w.ExitBtn};
    ASSERT_EQ(QApplication::focusWidget(), order[0]);
    // Runs one step past the last control to test the wrap: with seven controls, i = 7 gives index
    // 0.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()]) << "tab " << i;
    }
    // Compares before it decrements, so the unsigned index runs 6 to 0 inside the body. The
    // forward loop ended on item 0, hence the first back-tab must wrap to the last control.
    for (std::size_t i = order.size(); i-- > 0;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "back-tab to " << i;
    }
}

TEST_F(MainWindowTest, TheReadingBoxTakesNoTypingButItsTextCanBeCopied)
{
    TMainFormWnd& w = build();
    showActive();
    // With both faces at once a single press fills the box, and there is text to protect and to
    // copy.
    choose(w.ShowFirst, 2);
    QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton);
    QTest::mouseClick(w.RusPron, Qt::LeftButton);
    QTest::keyClicks(w.RusPron, QStringLiteral("xyz"));
    EXPECT_EQ(w.RusPron->text(), reading(0));
    w.RusPron->selectAll();
    EXPECT_EQ(w.RusPron->selectedText(), reading(0));
}

// selected and show are the raw text put after the equals signs; set and order are the item
// indexes expected from them.
struct StoredCase {
    const char* selected;
    const char* show;
    int set;
    int order;
};

class StoredChoices : public MainWindowTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredChoices, AreReadClampedAndSelected)
{
    writeSettings(QByteArray("[Main]\nSelected=") + GetParam().selected + "\nShow=" + GetParam().show + "\n");
    TMainFormWnd& w = build();
    EXPECT_TRUE(w.SymbolSet->item(GetParam().set)->isChecked());
    EXPECT_TRUE(w.ShowFirst->item(GetParam().order)->isChecked());
    EXPECT_EQ(static_cast<int>(w.session().cycle().SelectedSet), GetParam().set);
    EXPECT_EQ(static_cast<int>(w.session().cycle().ShowOrder), GetParam().order);
}

// The expected items follow from keeping the low byte of the number and limiting it to 2: 256
// gives 0, 257 gives 1, -255 gives 1, and -1 gives 255 and so 2. 0x1 and $1 are read as
// hexadecimal 1. Empty or malformed text such as 1a gives the default, 2 for the set and 0 for the
// order. 4294967297 must not wrap round to 1.
INSTANTIATE_TEST_SUITE_P(Settings, StoredChoices,
                         testing::Values(StoredCase{"1", "2", 1, 2}, StoredCase{"0", "1", 0, 1},
                                         StoredCase{"3", "7", 2, 2}, StoredCase{"255", "-1", 2, 2},
                                         StoredCase{"256", "0x1", 0, 1}, StoredCase{"257", "$1", 1, 1},
                                         StoredCase{"-255", "-256", 1, 0}, StoredCase{"", "x", 2, 0},
                                         StoredCase{"1a", "", 2, 0}, StoredCase{"4294967297", "258", 2, 2}),
                         [](const testing::TestParamInfo<StoredCase>& info) {
                             // Named by index because the stored texts hold characters such as -
                             // and $, which GoogleTest does not allow in test names.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(MainWindowTest, DestroyingTheWindowWritesTheChoicesInForce)
{
    TMainFormWnd& w = build();
    choose(w.SymbolSet, 0);
    choose(w.ShowFirst, 1);
    // The settings are written by the window's destructor, so the file can be compared only after
    // this.
    window.reset();
    EXPECT_EQ(settingsText(), QByteArray("[Main]\nSelected=0\nShow=1\n"));

    // Foreign lines stand before [Main] and must survive byte for byte. Selected=7 is limited to 2
    // on reading, and the value in force is what is written back, not the 7.
    writeSettings("; kept\n[Other]\na=b\n[Main]\nShow=2\nSelected=7\n");
    build();
    window.reset();
    const siloma::IniFile settings(TMainFormWnd::SettingsFileName);
    // The fallback of -1 differs from the expected 2, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(settings.ReadInteger("Main", "Selected", -1), 2);
    EXPECT_EQ(settings.ReadInteger("Main", "Show", -1), 2);
    EXPECT_TRUE(settingsText().startsWith("; kept\n[Other]\na=b\n[Main]\n"));
}

TEST_F(MainWindowTest, AnUnwritableSettingsFileShowsExactlyOneBoxAtTheEnd)
{
    // A folder of that name cannot be opened as a file for writing, which makes the save fail.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("siloma.ini"))); // a folder where the file would go
    build();
    // Must exist before the reset, since the error box opens during the destruction of the window.
    siloma::test::ModalBoxRecorder recorder;
    window.reset();
    // Stops the test if there is no box, as boxes[0] is read next. TearDown resets the pointer
    // again, but it is null by then and no second save follows.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Siloma"));
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Unable to write to ./siloma.ini."));
    EXPECT_EQ(recorder.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(QFileInfo(QStringLiteral("siloma.ini")).isDir());
}

} // namespace
