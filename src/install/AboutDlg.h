#pragma once

#include <QDialog>

// The launcher's About box: its icon, its version and an OK button.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
