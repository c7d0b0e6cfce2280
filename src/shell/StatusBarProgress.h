#pragma once

#include "app/WorkProgress.h"

#include <QPointer>

class QLabel;

// The program's progress: the override cursor of the application and a label that is the
// first pane of the main window's status bar (attached once the window exists; until then the
// text is only kept).
class CStatusBarProgress final : public IWorkProgress {
public:
    void AttachPane(QLabel* pane);

    void BeginWait() override;
    void EndWait() override;
    void ShowStatus(const QString& text) override;
    QString StatusText() const override { return m_text; }

private:
    void Show();

    QPointer<QLabel> m_pane;
    QString m_paneName;
    QString m_text;
    int m_waits = 0;
};
