#include "shell/TracingProgress.h"

#include <QFile>

void CTracingProgress::ShowStatus(const QString& text)
{
    m_progress.ShowStatus(text);
    // Opened for each line, so that the trace is complete whenever the program stops.
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(text.toUtf8() + '\n');
}
