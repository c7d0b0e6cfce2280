#pragma once

#include <cstdint>

class CFingerSample;
class CGIA;
class QWidget;
struct AppSettings;
struct CAppContext;

// Where the second image of a quality validation comes from: the items of the enrolment
// dialogs' source list, in their order.
enum class ImageSource { File = 0, Scanner = 1 };

// Takes a second image of the finger (from a file, or from the selected scanner's capture
// dialog) and tells the operator whether the target sample matches it above the enrolment
// threshold. Cancelling the image shows nothing. The target keeps its features.
void ValidateQuality(QWidget* dialog, CAppContext& app, CFingerSample& target, ImageSource source);

// Searches the whole database for fingerprints that match the target and shows them in the
// duplicates dialog, or says that there are none, or that the search failed. The fingerprint
// being edited (excludedFpid, 0 for a new one) is not a duplicate of itself.
void VerifyDuplicates(QWidget* dialog, CAppContext& app, CFingerSample& target, std::int32_t excludedFpid = 0);

// A picture from the capture dialog of the selected scanner (the scan dialog with the given
// enrolment flag, or the USB reader's); false when the operator cancelled or the dialog is not
// part of this build (after saying so).
bool CaptureScannerImage(QWidget* dialog, CAppContext& app, CGIA& image, bool enrollment);

// The source kind of a picture from the selected scanner.
std::int32_t ScannerSourceKind(const AppSettings& settings);
