// The program body: the application object, the shuffled orders, the main
// window, the message loop. Run() ends by destroying the main window, which
// saves the settings, before the orders are released here.

#include "Application.h"
#include "ErrorDisplay.h"
#include "MainForm.h"
#include "RusSyllables.h"
#include "StartupTrace.h"

int main(int, char* argv[])
{
    siloma::Application application(argv[0]);
    application.setTitle(QStringLiteral("Siloma"));
    // Ties the windows to the desktop entry (and its icon): the Wayland app_id.
    application.setDesktopFileName(QStringLiteral("ru.siloma.Siloma"));
    siloma::guard([&] {
        const auto random = siloma::makeClockSeededRandom();
        siloma::ShuffledOrders orders(*random);
        siloma::startupMark("shuffled orders");
        application.CreateForm<TMainFormWnd>(orders);
        application.Run();
    });
    return 0;
}
