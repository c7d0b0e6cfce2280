#pragma once

#include "capture/UareUScanner.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class IPrompter;
class IWorkProgress;

// The environment variable naming another reader library than the one installed with the
// program.
inline constexpr const char* kReaderLibraryVariable = "LORVANE_READER_LIBRARY";
// The project's reader library, looked for beside the program and in <prefix>/lib/lorvane.
inline constexpr const char* kReaderLibraryFile = "liblorvane-reader.so";

// The reader library the program uses: the environment's choice, else the installed one.
QString ReaderLibraryPath();

// The main window's side of the USB reader: starts and stops capture as the scanner type
// says, answers the plug-and-play notices with their warnings on the GUI thread, and hands each
// delivered image to the capture target.
class CUareUReader final : public QObject, private IUareUHost {
    Q_OBJECT
public:
    // deliver: contiguous rows of width bytes; may be called on the acquisition thread.
    using Deliver = std::function<void(const std::uint8_t* rows, std::int32_t width, std::int32_t height)>;
    CUareUReader(IPrompter& prompter, IWorkProgress& progress, Deliver deliver, const QString& libraryPath,
                 QObject* parent = nullptr);
    ~CUareUReader() override;

    // The main window's StartUareU and StopUareU, with their messages and the status pane.
    bool Start();
    void Stop();
    // The scanner type of the settings: the USB reader starts capture, the other scanner stops it.
    void ApplyScannerType(std::int32_t scannerType);
    bool IsCapturing() const { return m_scanner->IsCapturing(); }

private:
    void ShowWarning(Warning warning) override;
    void PostNotice(std::uint32_t message, std::uint32_t first, std::uint32_t second) override;
    void DeliverImage(const std::uint8_t* const* rows, std::int32_t width, std::int32_t height) override;
    void ReaderFailed() override;
    // Called by name through Qt's queue from the library's threads.
    Q_INVOKABLE void OnNotice(quint32 message);
    Q_INVOKABLE void OnReaderFailed();

    IPrompter& m_prompter;
    IWorkProgress& m_progress;
    Deliver m_deliver;
    std::unique_ptr<CUareUScanner> m_scanner;
};
