#pragma once
// The main window: the glyph area and the reading box of the current card, the
// two choices (symbol set and display order), "Дальше!" that advances the card,
// the two table buttons, "Справка" and "Выход". The card itself is decided by a
// CardCycle that reaches the screen only through this window's DrillDisplay.

#include "CardAnnouncement.h"
#include "CardCycle.h"
#include "FileAccess.h"
#include "ImageList.h"
#include "ProgressKeeper.h"
#include "RowChoice.h"
#include "ScreenReaderNotice.h"
#include "ui_MainForm.h"

#include <QDialog>
#include <QFont>
#include <QPalette>

namespace siloma {
class PracticeMenu;
class ShuffledOrders;
}
class THiraganaDisplayWnd;
class TKatakanaDisplayWnd;

// The controls of MainForm.ui are members of the same names (from Ui::TMainFormWnd).
// A QDialog, for its default button (Enter) and its Esc handling.
class TMainFormWnd : public QDialog,
                     public Ui::TMainFormWnd,
                     private siloma::DrillDisplay,
                     private siloma::VerdictListener {
    Q_OBJECT

public:
    // The settings file, in the current directory, named as the system names it
    // (".\siloma.ini" on Windows, "./siloma.ini" elsewhere), in the program's texts too.
    static inline const std::string SettingsFileName = siloma::files::nameInCurrentFolder("siloma.ini");

    // Builds the window from its layout, scaled for the screen's density, and
    // runs FormCreate; the window is not shown. orders must outlive the window.
    explicit TMainFormWnd(siloma::ShuffledOrders& orders, QWidget* parent = nullptr);
    // Runs FormDestroy, then destroys the window with its controls.
    ~TMainFormWnd() override;

    // The glyph image lists: HiraganaList and KatakanaList from the compiled-in
    // sheets, FullList (hiragana then katakana, 142 images) assembled by FormCreate.
    siloma::ImageList HiraganaList;
    siloma::ImageList KatakanaList;
    siloma::ImageList FullList;
    // The list the drill names.
    const siloma::ImageList& imageList(siloma::GlyphListName name) const;

    // Handlers; each gets the control that raised its event. Every one runs
    // behind the application's error guard.
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void ShowNextBtnClick(QObject* Sender);
    void SymbolSetClick(QObject* Sender);
    void ShowFirstClick(QObject* Sender);
    void ExitBtnClick(QObject* Sender);
    void HelpBtnClick(QObject* Sender);
    void ShowHiraBtnClick(QObject* Sender);
    void ShowKataBtnClick(QObject* Sender);
    // The learner's additions: "Ряды" chooses the rows to drill, "Итоги" shows
    // the progress (and may start a drill of the most missed kana).
    void RowsClick(QObject* Sender);
    void TotalsClick(QObject* Sender);
    // The context menu's additions: a check changed, or "Не знал" chosen.
    void PracticeMenuClick(QObject* Sender);
    void NotKnownClick(QObject* Sender);

    // The drill state, for reading back.
    const siloma::CardCycle& cycle() const { return cycle_; }
    // What screen readers were told after the last press of "Дальше!".
    siloma::ScreenReaderNotice& notice() { return notice_; }
    // The rows drilled, and whether only the most missed kana are drilled now.
    const siloma::RowChoice& chosenRows() const { return rows_; }
    bool drillingMostMissed() const { return mostMissedOnly_; }
    siloma::ProgressKeeper& progressKeeper() { return progress_; }
    // The context menu (right button, the Menu key, Shift+F10).
    siloma::PracticeMenu& practiceMenu() { return *practiceMenu_; }

public slots:
    // Esc and the close box press "Выход": the window is never hidden or
    // rejected by them, the program ends through the application object.
    void reject() override;

protected:
    // Where the window appears is the window system's choice: QDialog's own
    // centring, which would fix the position, is left out.
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Shift+F10 opens the context menu where the Menu key would.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetPronText(std::string_view text) override;
    void FillSymbolArea() override;
    void DrawListImage(siloma::GlyphListName list, int n) override;
    void onShown(std::uint8_t item, siloma::GlyphListName list) override;
    void onVerdict(const siloma::CardVerdict& verdict) override;

    // What the cycle shows in the reading box: the reading, or nothing.
    QString shownReading() const;
    // Brings the controls in line with the card after a handler changed it: the
    // reading box takes typing only while an answer is awaited (and then has the
    // focus), and "Не знал" is enabled only while it may mark the card.
    void followCard();
    // The verdict in the reading box, in green or red, in a font small enough to fit.
    void markReading(const QString& text, bool right);

    // Tells screen readers what the card shows once a handler has drawn it: the
    // glyph area's description ("Хирагана: ка", or "Пусто" while it is white)
    // and that of "Дальше!", which keeps the focus while the learner drills.
    // Nothing seen changes.
    void describeCard();
    // What the window's end writes: the settings, then the progress, each behind
    // its own guard so that a failure of one does not keep the other.
    void saveSettings();
    void saveProgress();
    void saveAll();

    siloma::CardCycle cycle_;
    // The glyph in the glyph area: its set and syllable in words; both empty
    // while the area is white.
    QString shownSet_;
    QString shownSyllable_;
    // The faces that the press being handled has drawn.
    FacesDrawn drawn_;
    // Speaks what each press of "Дальше!" put on screen, wherever the focus is.
    siloma::ScreenReaderNotice notice_;
    // The chosen rows; written to [Practice] at the end once they were read from
    // there or chosen in this run, never otherwise.
    siloma::RowChoice rows_;
    bool rowsKept_ = false;
    bool mostMissedOnly_ = false;
    siloma::ProgressKeeper progress_;
    // The verdict the press being handled gave, for screen readers; empty if none.
    QString verdictSaid_;
    // The reading box as it is when it shows no verdict.
    QFont plainPronFont_;
    QPalette plainPronPalette_;
    QPalette rightPronPalette_; // a verdict's colours
    QPalette wrongPronPalette_;
    bool pronMarked_ = false; // in the verdict's colour
    bool pronShrunk_ = false; // in a smaller font, to fit
    // The context menu, a child of this window; made before FormCreate.
    siloma::PracticeMenu* practiceMenu_ = nullptr;
    // The learner changed an addition in this run: only then is [Practice] written.
    bool practiceTouched_ = false;
    // The table windows: children of this window (destroyed with it at the
    // latest), made hidden by FormCreate, destroyed by FormDestroy.
    THiraganaDisplayWnd* HiraganaWnd = nullptr;
    TKatakanaDisplayWnd* KatakanaWnd = nullptr;
};
