#include "capture/UareUReader.h"

#include "app/AppSettings.h"
#include "app/LangText.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "app/WorkProgress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <exception>

namespace {

const QString kWarningCaption = QStringLiteral("WARNING");
const QString kMoreThanOneScanner = QStringLiteral(
    "More than one scanner is connected to the computer.\nThis version works only with single scanner connected.");
const QString kReaderConnected =
    QStringLiteral("UareU scanner is connected to the computer.\nStarting capturing from it.");
const QString kReaderDisconnected =
    QStringLiteral("UareU scanner is disconnected from the computer.\nCapturing from the scanner will be stpped.");

} // namespace

QString ReaderLibraryPath()
{
    const QString chosen = qEnvironmentVariable(kReaderLibraryVariable);
    if (!chosen.isEmpty())
        return chosen;
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kReaderLibraryFile);
    if (QFileInfo::exists(beside))
        return beside;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lorvane/") + QLatin1String(kReaderLibraryFile);
}

CUareUReader::CUareUReader(IPrompter& prompter, IWorkProgress& progress, Deliver deliver, const QString& libraryPath,
                           QObject* parent)
    : QObject(parent), m_prompter(prompter), m_progress(progress), m_deliver(std::move(deliver)),
      m_scanner(std::make_unique<CUareUScanner>(static_cast<IUareUHost&>(*this), libraryPath.toStdString()))
{
}

// The monitor's thread is joined before the members it delivers into go.
CUareUReader::~CUareUReader() { m_scanner.reset(); }

bool CUareUReader::Start()
{
    if (m_scanner->IsCapturing())
        return true;
    bool started = false;
    try {
        started = m_scanner->StartUareU();
        if (!started)
            m_prompter.ShowMessage(nullptr, QString(), LangText(TextId::kCanNotAccessUAreU), IPrompter::Icon::Error);
    } catch (const std::exception&) {
        m_prompter.ShowMessage(nullptr, QString(), LangText(TextId::kCanNotChangeScanner), IPrompter::Icon::Error);
    }
    m_progress.ShowStatus(LangText(TextId::kReady));
    return started;
}

void CUareUReader::Stop()
{
    if (!m_scanner->IsCapturing())
        return;
    m_scanner->StopUareU();
    m_progress.ShowStatus(LangText(TextId::kReady));
}

void CUareUReader::ApplyScannerType(std::int32_t scannerType)
{
    if (scannerType == kScannerUareU)
        Start();
    else
        Stop();
}

void CUareUReader::ShowWarning(Warning warning)
{
    if (warning == Warning::MoreThanOneScanner)
        m_prompter.ShowMessage(nullptr, kWarningCaption, kMoreThanOneScanner, IPrompter::Icon::Warning);
    else
        m_prompter.ShowMessage(nullptr, QString(), LangText(TextId::kCanNotAccessUAreU), IPrompter::Icon::Error);
}

void CUareUReader::PostNotice(std::uint32_t message, std::uint32_t, std::uint32_t)
{
    QMetaObject::invokeMethod(this, "OnNotice", Qt::QueuedConnection, Q_ARG(quint32, message));
}

void CUareUReader::OnNotice(quint32 message)
{
    if (message == kNoticeConnected) {
        m_prompter.ShowMessage(nullptr, kWarningCaption, kReaderConnected, IPrompter::Icon::Warning);
        Stop();
        Start();
    } else {
        m_prompter.ShowMessage(nullptr, kWarningCaption, kReaderDisconnected, IPrompter::Icon::Warning);
        Stop();
    }
}

void CUareUReader::ReaderFailed()
{
    QMetaObject::invokeMethod(this, "OnReaderFailed", Qt::QueuedConnection);
}

void CUareUReader::OnReaderFailed()
{
    // Only a failure of the capture that still runs: a restart meanwhile has a working reader.
    if (!m_scanner->IsCapturing() || !m_scanner->HasFailedReader())
        return;
    // Stopped, so that the next start (Properties, or the reader plugged in again) opens it anew.
    Stop();
    // The same words as a start that fails: the reader cannot be reached.
    m_prompter.ShowMessage(nullptr, QString(), LangText(TextId::kCanNotAccessUAreU), IPrompter::Icon::Error);
}

void CUareUReader::DeliverImage(const std::uint8_t* const* rows, std::int32_t width, std::int32_t height)
{
    // The monitor's rows follow one another, so the first row start holds the whole picture.
    if (m_deliver && rows != nullptr)
        m_deliver(rows[0], width, height);
}
