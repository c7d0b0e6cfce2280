#pragma once

#include "capture/CaptureTarget.h"

class CGIA;

// A dialog's hold on the reader's capture target. Hold registers the dialog's image and sink;
// Release (or the end of the scope) gives the target back to whoever held it before, the
// dialog that opened this one or nobody, as long as this dialog is still the one registered:
// a picture placed on the reader after the dialog has gone never reaches it.
class CCaptureTargetScope {
public:
    explicit CCaptureTargetScope(ICaptureTarget& capture) : m_capture(capture) {}
    ~CCaptureTargetScope() { Release(); }
    CCaptureTargetScope(const CCaptureTargetScope&) = delete;
    CCaptureTargetScope& operator=(const CCaptureTargetScope&) = delete;

    // The first Hold remembers the previous holder; a later one registers again over whatever a
    // dialog opened in between left behind, and keeps that first memory.
    void Hold(CGIA* image, CImageSink* sink);
    void Release();
    bool Holds() const { return m_sink != nullptr; }

private:
    ICaptureTarget& m_capture;
    CImageSink* m_sink = nullptr;
    CGIA* m_previousImage = nullptr;
    CImageSink* m_previousSink = nullptr;
};
