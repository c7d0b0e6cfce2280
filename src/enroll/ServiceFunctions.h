#pragma once

class CFingerSample;
class QWidget;
struct CAppContext;

// Where the second image of a quality validation comes from: the items of the enrolment
// dialogs' source list, in their order.
enum class ImageSource { File = 0, Scanner = 1 };

// Takes a second image of the finger (from a file, or from the selected scanner's capture
// dialog) and tells the operator whether the target sample matches it above the enrolment
// threshold. Cancelling the image shows nothing. The target keeps its features.
void ValidateQuality(QWidget* dialog, CAppContext& app, CFingerSample& target, ImageSource source);

// Searches the whole database for fingerprints that match the target and shows them in the
// duplicates dialog, or says that there are none, or that the search failed.
void VerifyDuplicates(QWidget* dialog, CAppContext& app, CFingerSample& target);
