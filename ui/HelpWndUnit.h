#pragma once
// The help window: the help text file shown read-only in a modal dialog with
// "OK". A fresh window is built for every opening and reads the file afresh.

#include "ui_HelpWndUnit.h"

#include <QDialog>
#include <QMargins>
#include <QString>

class QKeyEvent;
class QShowEvent;

class THelpWnd : public QDialog, private Ui::THelpWnd {
    Q_OBJECT

public:
    // exec() results: "OK" (click, or Enter or Space on it) and the close box.
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    // Looked up in the current directory at each opening.
    static inline const QString HelpFileName = QStringLiteral("Help.txt");

    // Builds the window, scaled for the screen's density, and loads the help
    // text; a file that cannot be read is reported in the error box first, and
    // the window then shows no text. Not shown until exec(); centred then.
    explicit THelpWnd(QWidget* parent = nullptr);

    // The close box ends the dialog with ResultCancel.
    void reject() override;

protected:
    // Esc does nothing; Enter in the text box does nothing (it does not reach "OK").
    void keyPressEvent(QKeyEvent* event) override;
    // Centred on the screen with its frame: the frame is taken from another shown
    // window of the program (the window system draws the same) until the window
    // system has framed this one; a frame other than that moves it once more.
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Creation step: the help text into HelpContent.
    void FormCreate();
    // Puts the window with a frame of these margins in the middle of the
    // screen's available area.
    void centreWithFrame(QMargins frame);

    QMargins centredFrame_;
    bool frameChecked_ = false;
};
