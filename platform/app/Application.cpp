#include "Application.h"

#include "DisplayScaling.h"
#include "ErrorDisplay.h"
#include "FontSetup.h"
#include "ResourceIcon.h"
#include "SessionEnd.h"
#include "StartupTrace.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

#include <utility>

namespace siloma {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int qtArgc = 1;
char* qtArgv[] = {nullptr, nullptr};

// Runs before QApplication's constructor: Qt reads its scaling settings there.
int& argcFor(char* programName)
{
    qtArgv[0] = programName;
    takeOverDisplayScaling();
    return qtArgc;
}

// Qt's own words in Russian, whatever the system's language: the buttons of every
// message box and dialog ("Да", "Нет", "Отмена"), as the rest of the program is
// Russian. The Windows build ships the file in a translations folder beside the
// program; elsewhere it is where Qt keeps its translations (Debian:
// qt6-translations-l10n). Without the file Qt's English words stay.
void loadQtTranslations(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    const QString name = QStringLiteral("qtbase_ru");
    bool loaded = false;
#if defined(Q_OS_WIN)
    loaded = translator->load(name, QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
#endif
    if (!loaded)
        loaded = translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

Application::Application(char* programName) : QApplication(argcFor(programName), qtArgv)
{
    startupMark("QApplication");
    loadQtTranslations(*this);
    // Closing a window never ends the program by itself: the main window turns
    // its close into Terminate(), and the other windows only hide or close.
    setQuitOnLastWindowClosed(false);
    registerTahoma();
    startupMark("Tahoma font");
    sessionEnd_ = std::make_unique<SessionEnd>(*this);
    // The Windows build's icon for every window that sets none of its own.
    if (const QIcon icon = programResourceIcon(); !icon.isNull())
        setWindowIcon(icon);
}

Application::~Application() = default;

Application* Application::instance()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::setTitle(const QString& title)
{
    // The application name, not the display name: Qt appends a display name to
    // every other window's caption; the display name still reads as this title.
    setApplicationName(title);
}

QString Application::title() const
{
    return applicationDisplayName();
}

QWidget* Application::mainForm() const
{
    return forms_.empty() ? nullptr : forms_.front().get();
}

void Application::Run()
{
    if (!terminated_ && mainForm()) {
        mainForm()->show();
        startupMark("main window shown");
        // A loop of our own: QCoreApplication::exit() would also make every later
        // modal loop (an error box shown while the forms are destroyed) return at once.
        QEventLoop loop;
        loop_ = &loop;
        if (!terminated_)
            loop.exec();
        loop_ = nullptr;
    }
    hideAllWindows();
    destroyingForms_ = true;
    destroyForms();
    destroyingForms_ = false;
}

void Application::Terminate()
{
    terminated_ = true;
    if (loop_)
        loop_->exit(0);
    emit terminateRequested();
}

void Application::EndSession()
{
    if (terminated_)
        return;
    endedBySession_ = true;
    setReportingWithoutBoxes(true);
    // Closing a modal window hides it, which takes it off the stack of modal
    // windows; its loop returns once this handler has returned.
    for (int left = 16; left > 0; --left) {
        QWidget* modal = activeModalWidget();
        if (modal == nullptr || !modal->close())
            break;
    }
    Terminate();
}

void Application::CheckpointSession()
{
    const bool held = reportingWithoutBoxes();
    setReportingWithoutBoxes(true);
    SaveBeforeSessionEnds();
    setReportingWithoutBoxes(held);
}

void Application::SessionMayEnd()
{
    setReportingWithoutBoxes(true);
    SaveBeforeSessionEnds();
}

void Application::SessionContinues()
{
    // A program that the session's end is ending keeps ending without boxes; one
    // that "Выход" is ending shows its box again.
    if (!endedBySession_)
        setReportingWithoutBoxes(false);
}

void Application::SaveBeforeSessionEnds()
{
    if (destroyingForms_ || saving_)
        return;
    saving_ = true;
    emit saveBeforeSessionEnds();
    saving_ = false;
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::Quit) {
        EndSession();
        return true;
    }
    return QApplication::event(event);
}

void Application::hideAllWindows()
{
    for (QWidget* window : topLevelWidgets()) {
        if (window->isVisible())
            window->hide();
    }
}

void Application::destroyForms()
{
    // Each form leaves the list before it is destroyed, so its destruction
    // handler sees a consistent application object.
    while (!forms_.empty()) {
        std::unique_ptr<QWidget> form = std::move(forms_.back());
        forms_.pop_back();
        form.reset();
    }
}

} // namespace siloma
