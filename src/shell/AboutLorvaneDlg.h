#pragma once

#include <QDialog>

// Help > About: the program icon, the version line and OK.
class CAboutLorvaneDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutLorvaneDlg(QWidget* parent = nullptr);
};
