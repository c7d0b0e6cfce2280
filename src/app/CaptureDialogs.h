#pragma once

#include <functional>

class CGIA;
class QWidget;

// The dialogs that take one picture for another dialog: the scan dialog of the parallel-port
// scanner and the capture dialog of the USB reader. The application sets both; a test sets those
// its dialog opens.
struct CaptureDialogs {
    // The Scan fingerprint dialog on `target`: true when it ended with OK and the picture is in
    // the target. `enrollment` is the enrolment flag; `autoAccept` closes it with OK as soon as
    // its capture stops (automatic identification).
    std::function<bool(QWidget* owner, CGIA& target, bool enrollment, bool autoAccept)> scanFingerprint;
    // The USB reader's capture dialog on `target` (a validation picture): true with a picture.
    std::function<bool(QWidget* owner, CGIA& target)> captureUareU;
};
