#pragma once

#include "install/SetupStarter.h"

#include <QDialog>

#include <functional>
#include <string>

class IPrompter;

// The launcher's one dialog: start the data access setup (also Enter), start the product's
// setup, or leave. A failed start is explained in a message box; the dialog stays open either
// way, so both setups can run one after the other.
class CInstallDlg : public QDialog {
    Q_OBJECT
public:
    // Starts a setup program and returns its ShellResult number.
    using StartFunction = std::function<int(const std::string& file, ShowMode mode)>;

    explicit CInstallDlg(IPrompter& prompter, StartFunction start = StartSetup, QWidget* parent = nullptr);

private:
    void StartAndReport(const std::string& file, ShowMode mode);
    void ShowAbout();

    IPrompter& m_prompter;
    StartFunction m_start;
};
