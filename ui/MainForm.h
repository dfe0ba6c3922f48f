#pragma once
// The main window: the glyph area and the reading box of the current card, the
// two choices (symbol set and display order), "Дальше!" that advances the card,
// the two table buttons, "Справка" and "Выход", and the context menu of the
// additions. It shows and forwards: every action goes to the practice session,
// which decides, and the window draws and speaks what the session returns. The
// card cycle reaches the screen only through this window's DrillDisplay.

#include "ImageList.h"
#include "PracticeSession.h"
#include "ScreenReaderNotice.h"
#include "VerdictText.h"
#include "ui_MainForm.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

namespace siloma {
class AdditionsMenu;
class GlyphChoiceRow;
class ShuffledOrders;
} // namespace siloma
class THiraganaDisplayWnd;
class TKatakanaDisplayWnd;
class TYoonDisplayWnd;

// The controls of MainForm.ui are members of the same names (from Ui::TMainFormWnd).
// A QDialog, for its default button (Enter) and its Esc handling.
class TMainFormWnd : public QDialog, public Ui::TMainFormWnd, private siloma::DrillDisplay {
    Q_OBJECT

public:
    // The settings file, in the current directory, named as the system names it
    // (".\siloma.ini" on Windows, "./siloma.ini" elsewhere), in the program's texts too.
    static inline const std::string& SettingsFileName = siloma::PracticeSession::SettingsFileName;

    // Builds the window from its layout, scaled for the screen's density, and
    // runs FormCreate; the window is not shown. orders must outlive the window.
    explicit TMainFormWnd(siloma::ShuffledOrders& orders, QWidget* parent = nullptr);
    // Writes the progress, runs FormDestroy (which writes the settings), then
    // destroys the window with its controls.
    ~TMainFormWnd() override;

    // The list the drill names, of the glyph image lists: HiraganaList and
    // KatakanaList from the compiled-in sheets, FullList (hiragana then katakana,
    // 142 images). They are made when a glyph is first drawn, as a start shows none.
    // The yōon's lists of halves (GlyphSheets.h) are made from their sheets the
    // first time a yōon may be drawn; a yōon list before it was made throws
    // std::logic_error.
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
    // The context menu's yōon tables; each window is made the first time.
    void ShowYoonHiraClick(QObject* Sender);
    void ShowYoonKataClick(QObject* Sender);
    // The learner's additions: "Ряды…" chooses the groups to drill, "Итоги…"
    // shows the progress (and may start a drill of the most missed kana).
    void GroupsClick(QObject* Sender);
    void TotalsClick(QObject* Sender);
    // The context menu's additions: a check changed, or "Не знал" chosen.
    void AdditionsMenuClick(QObject* Sender);
    void NotKnownClick(QObject* Sender);
    // "Выбирать знак": a glyph of the choice row clicked (or chosen by its key).
    void GlyphChoiceClick(QObject* Sender);

    // The session the window shows, for reading back.
    siloma::PracticeSession& session() { return session_; }
    const siloma::PracticeSession& session() const { return session_; }
    // What screen readers were told after the last press of "Дальше!".
    siloma::ScreenReaderNotice& notice() { return notice_; }
    // The context menu (right button, the Menu key, Shift+F10).
    siloma::AdditionsMenu& additionsMenu() { return *additionsMenu_; }
    // The drill's state beside the card; null until an addition first had one.
    const QLabel* drillStateLabel() const { return drillState_; }
    // The row of glyphs to pick from; null until a card first offered one.
    siloma::GlyphChoiceRow* glyphChoiceRow() const { return choiceRow_; }

public slots:
    // Esc and the close box press "Выход": the window is never hidden or
    // rejected by them, the program ends through the application object.
    void reject() override;

protected:
    // Where the window appears is the window system's choice: QDialog's own
    // centring, which would fix the position, is left out.
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Shift+F10 opens the context menu where the Menu key would; while a card
    // waits for a pick, the keys 1..6 (number row and keypad) pick.
    void keyPressEvent(QKeyEvent* event) override;
    // Keeps the keyboard with the reading box while an answer is typed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetPronText(std::string_view text) override;
    void FillSymbolArea() override;
    void DrawListImage(siloma::GlyphListName list, int n) override;

    // Draws and says what a press did: its verdict, or what it put on screen.
    void showPress(const siloma::PressResult& result);
    // A notice of the session's (the history's), shown in a box once the event
    // that met it is done; nothing for "".
    void tellLater(const std::string& notice);
    // The focus back on the card after a handler: the reading box while it
    // takes an answer, else "Дальше!".
    void focusCard();
    // Brings the controls in line with the card after a handler changed it: the
    // reading box takes typing only while an answer is awaited (and then has the
    // focus), and "Не знал" is enabled only while it may mark the card.
    void followCard();
    // The drill's state beside the card while an addition is on (the label is
    // made the first time there is something to show); nothing otherwise.
    void showDrillState(const siloma::DrillState& state);
    // The glyph area is wide, two kana side by side, while the yōon rows are
    // chosen (while yōon cards may be drawn), and the window with it: the
    // controls right of the area move over and the window grows by the area's
    // height, never while a card is drawn. Growing only while they are chosen
    // keeps the window and its buttons where they are from card to card, as the
    // seed's drill does, and leaves the window without them exactly as it was.
    // The card on screen is drawn again in the new area.
    void fitGlyphArea();
    // The choice row under the window's controls while the card on screen
    // offers glyphs to pick (made the first time, the window taller by the
    // row only while it shows), with the verdict's marks once picked.
    void showChoiceRow();
    // Tells screen readers what the card shows once a handler has drawn it: the
    // glyph area's description ("Хирагана: ка", or "Пусто" while it is white)
    // and that of "Дальше!", which keeps the focus while the learner drills.
    // Nothing seen changes.
    void describeCard();
    // What the window's end writes: the progress, then the settings, each behind
    // its own guard so that a failure of one does not keep the other. Asked again
    // (the session's end comes in several messages), it writes only what changed
    // since: the progress keeps track of that itself, the settings by
    // settingsUnsaved_.
    void saveAll();
    // The settings file, unless it was written since the last handler that may
    // change it; a failed write leaves it unsaved.
    void saveSettings();

    struct GlyphLists {
        siloma::ImageList HiraganaList;
        siloma::ImageList KatakanaList;
        siloma::ImageList FullList;
    };
    // Made by the first imageList().
    mutable std::unique_ptr<const GlyphLists> glyphLists_;

    siloma::PracticeSession session_;
    // Whether the settings file may differ from what the session would write now:
    // true until the first write, as every run writes it at its end.
    bool settingsUnsaved_ = true;
    // Speaks what each press of "Дальше!" put on screen, wherever the focus is.
    siloma::ScreenReaderNotice notice_;
    // The reading box's look; made once the box has its size and font.
    std::optional<VerdictLook> pronLook_;
    // The context menu, a child of this window; made before FormCreate.
    siloma::AdditionsMenu* additionsMenu_ = nullptr;
    // The drill's state, in the corner left of the glyph area; made when needed.
    QLabel* drillState_ = nullptr;
    // The window's width without the yōon, which the drill state's place follows.
    int narrowWidth_ = 0;
    std::optional<siloma::ImageList> yoonHiraganaList_;
    std::optional<siloma::ImageList> yoonKatakanaList_;
    std::optional<siloma::ImageList> yoonFullList_;
    // The choice row, below the design's area; made when first needed. The
    // window's height without it.
    siloma::GlyphChoiceRow* choiceRow_ = nullptr;
    int plainHeight_ = 0;
    // The table windows: children of this window (destroyed with it at the
    // latest), made hidden by FormCreate, destroyed by FormDestroy.
    THiraganaDisplayWnd* HiraganaWnd = nullptr;
    TKatakanaDisplayWnd* KatakanaWnd = nullptr;
    TYoonDisplayWnd* YoonHiraganaWnd = nullptr;
    TYoonDisplayWnd* YoonKatakanaWnd = nullptr;
};
