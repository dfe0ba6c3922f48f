// What a screen reader gets from the windows: a Russian name for every control
// of every window, the reading in the reading box's value, the syllable of the
// glyph on screen in the glyph area's description (and in that of "Дальше!",
// which keeps the focus while the learner drills), one notification per press
// of "Дальше!" saying what the press put on screen, and the table pictures as text.

#include "MainWindowFixture.h"

#include "GlyphSurface.h"
#include "HelpWndUnit.h"
#include "HiraganaUnit.h"
#include "KatakanaUnit.h"

#include <QAccessible>
#include <QRegularExpression>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using siloma::test::isAllWhite;
using siloma::test::MainWindowTest;
using siloma::test::writeBytes;

QString accessibleText(QWidget* widget, QAccessible::Text what)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(what) : QString();
}

bool isRussian(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    static const QRegularExpression latin(QStringLiteral("\\p{Latin}"));
    return text.contains(cyrillic) && !text.contains(latin);
}

// The controls of a window: the widgets its layout names, and every widget that
// Tab can reach in it. Qt's own inner widgets (a text box's viewport) are not
// controls of their own.
std::vector<QWidget*> controlsOf(QWidget& window)
{
    std::set<QWidget*> found;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        const QString name = child->objectName();
        if (child->window() == &window && !name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            found.insert(child);
    }
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(&window) && w->window() == &window)
            found.insert(w->focusProxy() != nullptr ? w->focusProxy() : w);
    return {found.begin(), found.end()};
}

// Every control has the accessible name given, and nothing else is a control.
void expectNames(QWidget& window, const std::map<std::string, QString>& names)
{
    std::set<std::string> seen;
    for (QWidget* control : controlsOf(window)) {
        const std::string id = control->objectName().toStdString();
        SCOPED_TRACE(window.objectName().toStdString() + "." + id);
        const QString name = accessibleText(control, QAccessible::Name);
        EXPECT_TRUE(isRussian(name)) << "name \"" << name.toStdString() << "\"";
        const auto expected = names.find(id);
        if (expected == names.end())
            ADD_FAILURE() << "a control the test does not know";
        else
            EXPECT_EQ(name, expected->second);
        seen.insert(id);
    }
    for (const auto& [id, name] : names)
        EXPECT_EQ(seen.count(id), 1u) << id << " is not a control of " << window.objectName().toStdString();
}

TEST_F(MainWindowTest, EveryControlOfTheMainWindowHasARussianName)
{
    build();
    showActive();
    expectNames(*window, {
                             {"SymbolDisplay", "Символ"},
                             {"RusPron", "Чтение"},
                             {"Label1", "Набор символов"},
                             {"Label2", "Порядок отображения"},
                             {"SymbolSet", "Набор символов"},
                             {"SymbolSetHiragana", "Хирагана"},
                             {"SymbolSetKatakana", "Катакана"},
                             {"SymbolSetBoth", "Оба"},
                             {"ShowFirst", "Порядок отображения"},
                             {"ShowFirstSymbol", "Сначала символ"},
                             {"ShowFirstReading", "Сначала русский слог"},
                             {"ShowFirstTogether", "Одновременно"},
                             {"ShowHiraBtn", "Годзюон - хирагана"},
                             {"ShowKataBtn", "Годзюон - катакана"},
                             {"HelpBtn", "Справка"},
                             {"ShowNextBtn", "Дальше!"},
                             {"ExitBtn", "Выход"},
                         });
}

TEST_F(MainWindowTest, EveryControlOfTheTableWindowsHasARussianName)
{
    build();
    THiraganaDisplayWnd hiragana(window.get());
    TKatakanaDisplayWnd katakana(window.get());
    hiragana.show();
    katakana.show();
    expectNames(hiragana, {{"HiraganaImg", "Таблица знаков хираганы"}, {"CloseBtn", "Закрыть"}});
    expectNames(katakana, {{"KatakanaImg", "Таблица знаков катаканы"}, {"CloseBtn", "Закрыть"}});
}

// The pictures as text: a line saying what the table is, every syllable once with
// the glyph and the reading that the picture prints, a row a line, and the legend.
TEST_F(MainWindowTest, TheTablePicturesAreDescribedRowByRow)
{
    build();
    THiraganaDisplayWnd hiragana(window.get());
    TKatakanaDisplayWnd katakana(window.get());
    const struct {
        QWidget* picture;
        const char* title;
        std::vector<const char*> rows;
    } tables[] = {
        {hiragana.findChild<QWidget*>("HiraganaImg"),
         "Годзюон: 71 знак хираганы с русским чтением",
         {"あ а, い и, う у, え э, お о", "さ са, し си, す су, せ сэ, そ со", "は ха/ва, ひ хи, ふ фу, へ хэ/э, ほ хо",
          "や я, ゆ ю, よ ё", "わ ва, ん н, を о", "С нигори:", "だ да, ぢ ди/дзи, づ дзу, で дэ, ど до",
          "С ханнигори:", "ぱ па, ぴ пи, ぷ пу, ぺ пэ, ぽ по", "Обозначения: ゛ нигори, ゜ ханнигори, っ сокуон"}},
        {katakana.findChild<QWidget*>("KatakanaImg"),
         "Годзюон: 71 знак катаканы с русским чтением",
         {"ア а, イ и, ウ у, エ э, オ о", "サ са, シ си, ス су, セ сэ, ソ со", "ヤ я, ユ ю, ヨ ё",
          "バ ба, ビ би, ブ бу, ベ бэ, ボ бо", "Обозначения: ゛ нигори, ゜ ханнигори, ッ сокуон"}},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.title);
        const QStringList lines = accessibleText(table.picture, QAccessible::Description).split(u'\n');
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), QString::fromUtf8(table.title));
        for (const char* row : table.rows)
            EXPECT_TRUE(lines.contains(QString::fromUtf8(row))) << row;
        std::set<QString> syllables;
        int cells = 0;
        for (const QString& line : lines.mid(1)) {
            if (line.contains(u':'))
                continue;
            for (const QString& cell : line.split(QStringLiteral(", "))) {
                syllables.insert(cell.left(1));
                ++cells;
            }
        }
        EXPECT_EQ(cells, 71);
        EXPECT_EQ(syllables.size(), 71u);
    }
}

TEST_F(MainWindowTest, EveryControlOfTheHelpWindowHasARussianName)
{
    writeBytes("Help.txt", QByteArray(200, 'x').append("\r\n").repeated(60).toStdString()); // long enough to scroll
    THelpWnd window;
    window.show();
    expectNames(window, {{"HelpContent", "Текст справки"}, {"OKBtn", "ОК"}});
}

// After a press: the glyph area's description, the reading box's value and the
// description of "Дальше!".
struct Heard {
    const char* glyph;
    const char* reading;
    const char* button;
    const char* spoken; // the notification of the press
};

// The notifications raised: the words of each as the notification object is
// shown, which is when Qt tells screen readers that it appeared. (Offscreen, Qt
// raises no accessibility events itself: no reader is listening.)
class NoticeRecorder : public QObject {
public:
    explicit NoticeRecorder(QWidget& notice) : notice_(notice) { notice.installEventFilter(this); }
    std::vector<QString> said;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &notice_ && event->type() == QEvent::Show)
            said.push_back(QAccessible::queryAccessibleInterface(&notice_)->text(QAccessible::Name));
        return false;
    }

private:
    QWidget& notice_;
};

struct DrillCase {
    const char* name;
    int set;
    int order;
    int firstItem; // the first item of the Both order; the single sets start at 0
    std::vector<Heard> presses;
};

class DrillDescriptions : public MainWindowTest, public testing::WithParamInterface<DrillCase> {};

TEST_P(DrillDescriptions, NameTheSyllableOnScreen)
{
    TMainFormWnd& w = build(siloma::test::bothStartsWith(GetParam().firstItem));
    choose(w.SymbolSet, GetParam().set);
    choose(w.ShowFirst, GetParam().order);
    EXPECT_EQ(accessibleText(w.SymbolDisplay, QAccessible::Description), "Пусто");
    EXPECT_EQ(accessibleText(w.ShowNextBtn, QAccessible::Description), "Символа нет, чтения нет");

    NoticeRecorder notices(w.notice().object());
    int press = 0;
    for (const Heard& heard : GetParam().presses) {
        SCOPED_TRACE("press " + std::to_string(++press));
        const std::size_t before = notices.said.size();
        QTest::mouseClick(w.ShowNextBtn, Qt::LeftButton);
        ASSERT_EQ(notices.said.size(), before + 1) << "one notification per press";
        EXPECT_EQ(notices.said.back(), QString::fromUtf8(heard.spoken));
        const QString glyph = accessibleText(w.SymbolDisplay, QAccessible::Description);
        EXPECT_EQ(glyph, QString::fromUtf8(heard.glyph));
        EXPECT_EQ(glyph == "Пусто", isAllWhite(w.SymbolDisplay->surface()));
        EXPECT_EQ(accessibleText(w.RusPron, QAccessible::Value), QString::fromUtf8(heard.reading));
        EXPECT_EQ(accessibleText(w.ShowNextBtn, QAccessible::Description), QString::fromUtf8(heard.button));
    }
    // The words come from a notification that no window holds and that never takes the focus.
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(&w.notice().object());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->role(), QAccessible::Notification);
    EXPECT_EQ(notice->parent(), QAccessible::queryAccessibleInterface(qApp));
    EXPECT_TRUE(w.notice().object().testAttribute(Qt::WA_DontShowOnScreen));
    EXPECT_EQ(w.notice().object().focusPolicy(), Qt::NoFocus);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DrillDescriptions,
    testing::Values(DrillCase{"HiraganaGlyphFirst",
                              0,
                              0,
                              0,
                              {{"Хирагана: а", "", "Хирагана: а, чтения нет", "Хирагана, символ"},
                               {"Хирагана: а", "а", "Хирагана: а, чтение: а", "Чтение: а"},
                               {"Хирагана: и", "", "Хирагана: и, чтения нет", "Хирагана, символ"}}},
                    DrillCase{"KatakanaReadingFirst",
                              1,
                              1,
                              0,
                              {{"Пусто", "а", "Символа нет, чтение: а", "Чтение: а"},
                               {"Катакана: а", "а", "Катакана: а, чтение: а", "Катакана: а"},
                               {"Пусто", "и", "Символа нет, чтение: и", "Чтение: и"}}},
                    DrillCase{"BothTogetherKatakanaFirst",
                              2,
                              2,
                              71 + 5,
                              {{"Катакана: ка", "ка", "Катакана: ка, чтение: ка", "Катакана: ка, чтение: ка"},
                               {"Хирагана: а", "а", "Хирагана: а, чтение: а", "Хирагана: а, чтение: а"}}},
                    DrillCase{"BothGlyphFirstHiragana",
                              2,
                              0,
                              11,
                              {{"Хирагана: щи/си", "", "Хирагана: щи/си, чтения нет", "Хирагана, символ"},
                               {"Хирагана: щи/си", "щи/си", "Хирагана: щи/си, чтение: щи/си", "Чтение: щи/си"}}}),
    [](const testing::TestParamInfo<DrillCase>& info) { return std::string(info.param.name); });

} // namespace
