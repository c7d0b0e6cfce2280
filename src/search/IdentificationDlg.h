#pragma once

#include "db/MatchList.h"
#include "search/FingerprintSearchDlg.h"
#include "search/Identification.h"
#include "search/ResultDlg.h"

#include <QPointer>

#include <cstdint>

class CFingerCombo;
class CHandCombo;
class QPlainTextEdit;
class QPushButton;

// "Identification": one-to-many. The operator takes a fingerprint and the database is searched
// (optionally only one hand's or one finger's fingerprints); the best match is shown, announced,
// logged and reported line by line. A fingerprint that matches nobody may be added at once, as a
// new person or under the unknown person, or searched again without filters. In continuation
// mode (after a refused verification) the live sample is searched and nothing is captured.
class CIdentificationDlg : public CFingerprintSearchDlg {
    Q_OBJECT
public:
    explicit CIdentificationDlg(CAppContext& app, QWidget* parent = nullptr);
    ~CIdentificationDlg() override;

    // Before the dialog is shown: search the present live sample, offer no capture.
    void StartContinuation();

    // The operations of the dialog's buttons.
    void Search();
    void Scan();
    void LoadFile();
    void CopyReport();
    void ImageReady() override;

    std::uint32_t ImageCounter() const { return m_imageCounter; }
    // The result window on show, if any.
    CResultDlg* OpenResultWindow() const { return m_openResult; }

    void reject() override;

private:
    void ReadFilters();
    void ShowDetails();
    // Every announcement: only while a search is on, watching the image counter.
    void ShowResultWindow(const QString& text, ResultMode mode);
    // A modal step of the search (the unrecognized dialog, a data dialog) that a new picture
    // closes with `closing`; its result.
    int RunStep(QDialog& step, int closing);
    // The common tail of a new picture.
    void AfterNewImage(std::int32_t sourceKind);
    // A search, then the picture that came while it ran, searched in turn when identification
    // is automatic: one after the other, never one inside another's windows.
    void RunSearches();
    void RunSearch();
    // False when the search is to be made again without filters.
    bool SearchOnce();
    IdentificationOutcome IdentifyWithProgress(std::int32_t hand, std::int32_t finger);
    // What to do with a fingerprint nobody matched.
    enum class Unmatched { Announce, End, FullSearch };
    Unmatched AddUnidentified(IdentificationOutcome& outcome);
    bool AddAsNewPerson(IdentificationOutcome& outcome);
    bool AddAsUnknownPerson(IdentificationOutcome& outcome);
    // False (after telling the operator) when the addition failed.
    bool TakeAddition(const UnidentifiedAddition& addition, IdentificationOutcome& outcome);
    void Announce(const IdentificationOutcome& outcome);
    void EndSearch();

    CHandCombo* m_hands = nullptr;
    CFingerCombo* m_fingers = nullptr;
    QPushButton* m_search = nullptr;
    QPlainTextEdit* m_report = nullptr;

    bool m_continuation = false;
    bool m_finished = false;
    bool m_searching = false;
    // On from the start of a search to its end, its windows included: a picture placed
    // meanwhile closes the window on show and waits until the search has ended.
    bool m_busy = false;
    bool m_imageWaiting = false;
    QPointer<QDialog> m_openStep;
    int m_stepClosing = 0;
    std::uint32_t m_imageCounter = 0;
    QPointer<CResultDlg> m_openResult;
    bool m_useFilter = false;
    std::int32_t m_filterKind = -1;
    bool m_details = false;
};

// The Identification command's dialog, modal, in its normal mode.
void RunIdentification(QWidget* owner, CAppContext& app);
