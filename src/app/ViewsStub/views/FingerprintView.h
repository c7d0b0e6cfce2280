#pragma once

#include <QWidget>

struct CAppContext;

class CFingerprintView : public QWidget {
public:
    explicit CFingerprintView(CAppContext& app, QWidget* parent = nullptr);
    void UpdateView();
};
