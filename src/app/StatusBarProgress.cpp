#include "app/StatusBarProgress.h"

#include <QApplication>
#include <QLabel>

IWorkProgress::~IWorkProgress() = default;

void CStatusBarProgress::AttachPane(QLabel* pane)
{
    m_pane = pane;
    if (m_pane)
        m_pane->setText(m_text);
}

void CStatusBarProgress::BeginWait()
{
    if (m_waits++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CStatusBarProgress::EndWait()
{
    if (m_waits > 0 && --m_waits == 0)
        QApplication::restoreOverrideCursor();
}

void CStatusBarProgress::ShowStatus(const QString& text)
{
    m_text = text;
    if (!m_pane)
        return;
    m_pane->setText(text);
    // The text must be seen while the GUI thread is still busy with the work it announces.
    m_pane->repaint();
}
