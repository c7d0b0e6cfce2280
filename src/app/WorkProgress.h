#pragma once

#include <QString>

// Long work shows the wait cursor and writes its progress into the first pane of the main
// window's status bar. Dialogs reach both through this service.
class IWorkProgress {
public:
    virtual ~IWorkProgress();
    // Nested waits keep the cursor until the outermost ends.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    virtual void ShowStatus(const QString& text) = 0;
    virtual QString StatusText() const = 0;
};

// The wait cursor for one scope, and optionally a status text that is put back afterwards.
class CWaitScope {
public:
    explicit CWaitScope(IWorkProgress& progress) : m_progress(progress) { m_progress.BeginWait(); }
    CWaitScope(IWorkProgress& progress, const QString& status)
        : m_progress(progress), m_restore(true), m_saved(progress.StatusText())
    {
        m_progress.BeginWait();
        m_progress.ShowStatus(status);
    }
    ~CWaitScope()
    {
        if (m_restore)
            m_progress.ShowStatus(m_saved);
        m_progress.EndWait();
    }
    CWaitScope(const CWaitScope&) = delete;
    CWaitScope& operator=(const CWaitScope&) = delete;

private:
    IWorkProgress& m_progress;
    bool m_restore = false;
    QString m_saved;
};

// Puts the status text back at the end of the scope, so that work which writes its progress
// there (a search counting its candidates) leaves the pane as it found it.
class CStatusScope {
public:
    explicit CStatusScope(IWorkProgress& progress) : m_progress(progress), m_saved(progress.StatusText()) {}
    ~CStatusScope() { m_progress.ShowStatus(m_saved); }
    CStatusScope(const CStatusScope&) = delete;
    CStatusScope& operator=(const CStatusScope&) = delete;

private:
    IWorkProgress& m_progress;
    QString m_saved;
};
