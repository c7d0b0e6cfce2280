#pragma once

#include "image/GIA.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <mutex>

// A dialog that can receive scanner images. ImageReady runs on the GUI thread once a delivered
// picture is in the dialog's target image.
class CImageSink {
public:
    virtual ~CImageSink() = default;
    // The dialog's window: the delivery is dropped when it has gone.
    virtual QObject* GetWindow() = 0;
    virtual void ImageReady() = 0;
};

// Where the reader's images go: at most one dialog at a time registers its image and sink.
class ICaptureTarget {
public:
    virtual ~ICaptureTarget() = default;
    // Either may be null; a dialog registers when it opens and clears both when it closes.
    virtual void SetCaptureTarget(CGIA* image, CImageSink* sink) = 0;
    virtual CGIA* TargetImage() const = 0;
    virtual CImageSink* TargetSink() const = 0;
    // rows: height rows of width bytes each, one after the other; from any thread. False when
    // the picture is dropped (no target, or nothing to copy).
    virtual bool DeliverImage(const std::uint8_t* rows, std::int32_t width, std::int32_t height) = 0;
};

// Runs the capture target's hand-over on the GUI thread. Called by name through Qt's queue, so
// that nothing the reader's thread allocates is read by the program on the GUI thread.
class CCaptureHandOver final : public QObject {
    Q_OBJECT
public:
    explicit CCaptureHandOver(std::function<void()> handOver) : m_handOver(std::move(handOver)) {}
    Q_INVOKABLE void Run() { m_handOver(); }

private:
    std::function<void()> m_handOver;
};

// The program's capture target. The reader's acquisition thread only ever writes the target's
// own frame buffer; the registered dialog's picture belongs to the GUI thread, which may be
// loading a file into it or painting it, so the frame is copied there on the GUI thread, just
// before the sink is told. Frames that arrive faster than the GUI thread takes them replace one
// another: the dialog gets the newest.
class CCaptureTarget : public ICaptureTarget {
public:
    // Created on the GUI thread: that is where the hand-over runs.
    CCaptureTarget();
    void SetCaptureTarget(CGIA* image, CImageSink* sink) override;
    CGIA* TargetImage() const override;
    CImageSink* TargetSink() const override;
    bool DeliverImage(const std::uint8_t* rows, std::int32_t width, std::int32_t height) override;

protected:
    // Where hand-overs are posted (a test twin runs them at once).
    QObject& HandOverPoint() { return m_handOverPoint; }

private:
    void HandOver();

    mutable std::mutex m_mutex;
    CGIA* m_image = nullptr;
    CImageSink* m_sink = nullptr;
    QPointer<QObject> m_window;
    CGIA m_frame;
    // A frame waits for the registered dialog; cleared by a new registration, so that a
    // hand-over queued for an earlier dialog does nothing.
    bool m_frameWaiting = false;
    CCaptureHandOver m_handOverPoint;
};
