#include "shell/StatusBarProgress.h"

#include <QApplication>
#include <QLabel>

IWorkProgress::~IWorkProgress() = default;

void CStatusBarProgress::AttachPane(QLabel* pane)
{
    m_pane = pane;
    if (!m_pane)
        return;
    m_paneName = m_pane->accessibleName();
    Show();
}

void CStatusBarProgress::Show()
{
    m_pane->setText(m_text);
    // A screen reader reads the pane's name: the text, or what the pane is while it is empty.
    m_pane->setAccessibleName(m_text.isEmpty() ? m_paneName : m_text);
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
    Show();
    // The text must be seen while the GUI thread is still busy with the work it announces.
    m_pane->repaint();
}
