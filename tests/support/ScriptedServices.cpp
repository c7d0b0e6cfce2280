#include "ScriptedServices.h"

#include "image/GIA.h"

QString CScriptedFileChooser::Answer(const QString& caption, const QString& filter)
{
    m_captions.append(caption);
    m_filters.append(filter);
    return m_answers.isEmpty() ? QString() : m_answers.dequeue();
}

QString CScriptedFileChooser::ChooseOpenFile(QWidget*, const QString& caption, const QString&, const QString& filter)
{
    return Answer(caption, filter);
}

QString CScriptedFileChooser::ChooseSaveFile(QWidget*, const QString& caption, const QString&, const QString& filter)
{
    return Answer(caption, filter);
}

void CScriptedCaptureTarget::SetCaptureTarget(CGIA* image, CImageSink* sink)
{
    m_image = image;
    m_sink = sink;
    m_registrations.append({image, sink});
}

bool CScriptedCaptureTarget::Deliver(const CGIA& picture)
{
    if (m_image == nullptr || m_sink == nullptr || !picture.CopyTo(m_image))
        return false;
    m_sink->ImageReady();
    return true;
}
