#pragma once

#include <array>

class CDialogControls;
class QLabel;

// The indicator column of an enrolment dialog under quality control: the picture of the
// current sample of the series (sample1Icon..sample3Icon), the mark of the evaluation
// (failedIcon, successfulIcon) and the status text (statusText). Without quality control
// nothing of it shows.
class CSeriesIndicator {
public:
    // Takes the dialog's controls and gives the pictures their look (edge `iconPixels`) and the
    // names a screen reader says.
    void Attach(const CDialogControls& controls, int iconPixels, bool qualityControl);
    // The picture of sample `count` (1..3); none for 0.
    void ShowCount(int count);
    // The evaluation's mark and text, or (shown false) neither.
    void ShowEvaluation(bool shown, bool succeeded);
    // The mark hidden and the text emptied, as at the start of a live view.
    void ClearEvaluation();
    // Nothing shown: no sample picture, no mark, no text.
    void Clear();

private:
    std::array<QLabel*, 3> m_samples{};
    QLabel* m_failed = nullptr;
    QLabel* m_succeeded = nullptr;
    QLabel* m_status = nullptr;
    bool m_qualityControl = false;
};
