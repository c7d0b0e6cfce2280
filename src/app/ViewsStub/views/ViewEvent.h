#pragma once

#include <QWidget>

struct CAppContext;

class CViewEvent : public QWidget {
public:
    explicit CViewEvent(CAppContext& app, QWidget* parent = nullptr);
    void UpdateView();
};
