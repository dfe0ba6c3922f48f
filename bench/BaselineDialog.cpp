// The start-up baseline: a bare QApplication showing one QDialog with the main
// window's kinds and number of controls, at its places and with its texts (a
// picture, two labels, a line edit, two group boxes of three radio buttons,
// five push buttons), in Qt's default font and nothing else. It is a window of
// the main window's type and flags (ui/MainForm.cpp): on Windows, Qt treats a
// Qt::Window otherwise than a Qt::Dialog at start (it asks Direct3D about the
// graphics card for it), so a dialog of the default type would start faster for
// that alone; with --dialog-type it is one (the Windows benchmark measures
// that question's cost so). The start-up
// harness compares the program's time to first paint and memory with this. Its
// trace points, the program's kind (StartupTrace.h), split its start-up into the
// phases that the program has too.

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QStringList>

#include "StartupTrace.h"

namespace {

void addRadioGroup(QDialog& dialog, const QRect& geometry, const QStringList& items)
{
    auto* group = new QGroupBox(&dialog);
    group->setGeometry(geometry);
    int top = 16;
    for (const QString& text : items) {
        auto* item = new QRadioButton(text, group);
        item->setGeometry(8, top, geometry.width() - 16, 25);
        item->setChecked(top == 16);
        top += 30;
    }
}

void addButton(QDialog& dialog, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, &dialog);
    button->setGeometry(geometry);
}

} // namespace

int main(int argc, char* argv[])
{
    const bool dialogType = argc > 1 && QByteArray(argv[1]) == "--dialog-type";
    QApplication application(argc, argv);
    siloma::startupMark("QApplication");
    QDialog dialog(nullptr, dialogType
                                ? Qt::WindowFlags(Qt::Dialog)
                                : Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(QStringLiteral("Baseline"));
    dialog.setFixedSize(645, 287);

    QPixmap white(60, 60);
    white.fill(Qt::white);
    auto* picture = new QLabel(&dialog);
    picture->setGeometry(236, 8, 80, 80);
    picture->setScaledContents(true);
    picture->setPixmap(white);

    (new QLabel(QStringLiteral("Набор символов"), &dialog))->setGeometry(8, 101, 126, 21);
    (new QLabel(QStringLiteral("Порядок отображения"), &dialog))->setGeometry(199, 101, 172, 21);
    auto* reading = new QLineEdit(&dialog);
    reading->setGeometry(322, 16, 159, 65);
    reading->setReadOnly(true);

    addRadioGroup(dialog, {8, 128, 185, 113},
                  {QStringLiteral("Хирагана"), QStringLiteral("Катакана"), QStringLiteral("Оба")});
    addRadioGroup(dialog, {199, 128, 210, 113},
                  {QStringLiteral("Сначала символ"), QStringLiteral("Сначала русский слог"),
                   QStringLiteral("Одновременно")});

    addButton(dialog, QStringLiteral("Годзюон - хирагана"), {415, 120, 220, 25});
    addButton(dialog, QStringLiteral("Годзюон - катакана"), {415, 151, 220, 25});
    addButton(dialog, QStringLiteral("Справка"), {488, 192, 75, 25});
    addButton(dialog, QStringLiteral("Дальше!"), {104, 247, 193, 33});
    addButton(dialog, QStringLiteral("Выход"), {384, 247, 163, 33});

    siloma::startupMark("dialog built");
    dialog.show();
    siloma::startupMark("main window shown");
    return application.exec();
}
