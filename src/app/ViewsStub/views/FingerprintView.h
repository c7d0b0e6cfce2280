#pragma once

#include <QWidget>

struct CAppContext;

class CFingerprintView : public QWidget {
    Q_OBJECT
public:
    explicit CFingerprintView(CAppContext& app, QWidget* parent = nullptr);
    void UpdateView();
};
