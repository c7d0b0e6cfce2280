/*
 * Shows the install dialog and returns 0 however it closes; the prompter is declared first because
 * the dialog refers to it.
 */
#include "app/Prompter.h"
#include "install/InstallDlg.h"
#include "install/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setWindowIcon(ProgramIcon());

    CMessageBoxPrompter prompter;
    CInstallDlg dialog(prompter);
    dialog.exec();
    return 0;
}
