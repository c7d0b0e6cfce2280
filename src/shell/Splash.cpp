#include "shell/Splash.h"

#include "shell/ProgramIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSplashScreen>
#include <QThread>

void ShowSplash(int milliseconds)
{
    QSplashScreen splash(LorvaneSplashPicture());
    splash.setObjectName(QStringLiteral("splashScreen"));
    splash.setAccessibleName(QStringLiteral("Lorvane"));
    splash.show();
    QElapsedTimer shown;
    shown.start();
    // The picture is painted at once; the events keep it painted while it stays.
    constexpr int kPollMs = 10;
    while (!shown.hasExpired(milliseconds)) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(kPollMs);
    }
}
