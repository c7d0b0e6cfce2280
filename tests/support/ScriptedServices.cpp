#include "ScriptedServices.h"

#include "image/GIA.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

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
    CCaptureTarget::SetCaptureTarget(image, sink);
    m_registrations.append({image, sink});
}

bool CScriptedCaptureTarget::Deliver(const CGIA& picture)
{
    // The reader hands over contiguous rows; a picture's rows may be padded.
    std::vector<std::uint8_t> rows;
    rows.reserve(std::size_t(std::max(0, picture.GetWidth())) * std::size_t(std::max(0, picture.GetHeight())));
    for (std::int32_t y = 0; y < picture.GetHeight(); ++y)
        rows.insert(rows.end(), picture.GetRows()[std::size_t(y)], picture.GetRows()[std::size_t(y)] + picture.GetWidth());
    if (!DeliverImage(rows.data(), picture.GetWidth(), picture.GetHeight()))
        return false;
    QCoreApplication::sendPostedEvents(&HandOverPoint());
    return true;
}
