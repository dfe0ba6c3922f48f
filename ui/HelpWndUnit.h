#pragma once
// The help window: the help text file shown read-only in a modal dialog with
// "OK". A fresh window is built for every opening and reads the file afresh.

#include "ui_HelpWndUnit.h"

#include <QDialog>
#include <QString>

class QKeyEvent;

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

private:
    // Creation step: the help text into HelpContent.
    void FormCreate();
};
