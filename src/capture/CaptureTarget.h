#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <mutex>

class CGIA;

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
};

// The program's capture target. DeliverImage may be called from any thread (the reader's
// acquisition thread): it copies the rows into the target image and tells the sink by a queued
// call into the GUI thread. Without a target the image is dropped.
class CCaptureTarget final : public ICaptureTarget {
public:
    void SetCaptureTarget(CGIA* image, CImageSink* sink) override;
    CGIA* TargetImage() const override;
    CImageSink* TargetSink() const override;

    // rows: height rows of width bytes each, one after the other. False when dropped.
    bool DeliverImage(const std::uint8_t* rows, std::int32_t width, std::int32_t height);

private:
    mutable std::mutex m_mutex;
    CGIA* m_image = nullptr;
    CImageSink* m_sink = nullptr;
    QPointer<QObject> m_window;
};
