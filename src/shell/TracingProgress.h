#pragma once

#include "app/WorkProgress.h"

// Passes everything on to the program's progress and appends each status text, one a line, to
// a file: the start-up trace that LORVANE_STARTUP_TRACE asks for, which end-to-end tests read.
class CTracingProgress final : public IWorkProgress {
public:
    CTracingProgress(IWorkProgress& progress, QString path) : m_progress(progress), m_path(std::move(path)) {}

    void BeginWait() override { m_progress.BeginWait(); }
    void EndWait() override { m_progress.EndWait(); }
    void ShowStatus(const QString& text) override;
    QString StatusText() const override { return m_progress.StatusText(); }

private:
    IWorkProgress& m_progress;
    QString m_path;
};

inline constexpr const char* kStartupTraceVariable = "LORVANE_STARTUP_TRACE";
