#pragma once

#include "app/DialogTable.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTargetScope.h"
#include "enroll/EnrolmentSeries.h"
#include "enroll/SeriesIndicator.h"
#include "image/GIA.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class CFingerCombo;
class CFingerSample;
class CHandCombo;
class CImagePanel;
class CPersonCombo;
class QAbstractButton;
class QLabel;
struct CAppContext;

// The fingerprint of the dialog when it opens: whose it is and which finger. A new fingerprint
// has no FPID and no finger yet.
struct FingerprintStart {
    std::int32_t PERID = -1; // the manager's current person; -1 for none
    std::int32_t FPID = 0;
    std::int32_t HAND = 0; // 0: unknown
    std::int32_t FINGER = 0;
    QString FPDESC;
};

// The dialog that produces the template of one finger for the database, from scans, delivered
// reader images or files, either one image or (with quality control) three merged into one.
// New and Modify share it and differ only in their start and their OK; the caller stores the
// result. While open it is the capture target of the reader.
class CFingerprintDlg : public QDialog, public CImageSink {
    Q_OBJECT
public:
    enum class Kind { New, Modify };
    // rescanOnly (Modify only): a new template for a finger that is not stored yet; the person,
    // finger and description are the caller's.
    CFingerprintDlg(CAppContext& app, Kind kind, const FingerprintStart& start, bool rescanOnly,
                    QWidget* parent = nullptr);
    ~CFingerprintDlg() override;

    // After OK: the chosen person, hand, finger and description.
    std::int32_t Person() const { return m_person; }
    std::int32_t Hand() const;
    std::int32_t Finger() const;
    QString Description() const;
    // Modify: whether an image was scanned, loaded or delivered since the dialog opened.
    bool ImageChanged() const { return m_imageChanged; }
    // The template the dialog made (or, for Modify, the stored one until a new image came).
    std::shared_ptr<CFingerSample> Sample() const { return m_target; }
    const CGIA& Image() const { return m_image; }
    const CGIA& FeaturesImage() const { return m_features; }
    const CEnrolmentSeries& Series() const { return m_series; }

    // The commands of the buttons.
    void Scan();
    void LoadFromFile();
    void ValidateQualityOfSample();
    void VerifyDuplicatesOfSample();
    void AddNewPerson();
    void ToggleFeatures();
    void accept() override;

    QObject* GetWindow() override { return this; }
    void ImageReady() override;

private:
    void StartPersonAndFingerLists(const FingerprintStart& start);
    // Runs after every new main image: extracts it into the target sample, and with quality
    // control adds it to the series.
    void SampleStep(std::int32_t sourceKind);
    void ShowSeries(SeriesState state);
    void SetServiceButtonsEnabled(bool enabled);
    void Redraw();
    // OK's choice of the person: true to go on, false to stay in the dialog.
    bool ChoosePerson();
    bool AddTypedPerson(const QString& text);
    bool AddPersonOnRequest();
    bool ConfirmPersonChange();
    void RefillPersons(std::int32_t select);
    bool UsesUareU() const;
    QAbstractButton* Button(const char* objectName) const;

    CAppContext& m_app;
    CCaptureTargetScope m_captureHold;
    Kind m_kind;
    bool m_rescanOnly;
    bool m_qualityControl;
    CDialogControls m_controls;
    CPersonCombo* m_persons = nullptr;
    CHandCombo* m_hands = nullptr;
    CFingerCombo* m_fingers = nullptr;
    CImagePanel* m_panel = nullptr;
    CGIA m_image;
    CGIA m_features;
    std::shared_ptr<CFingerSample> m_target;
    CEnrolmentSeries m_series;
    CSeriesIndicator m_indicator;
    bool m_fromScanner = false;
    bool m_imageChanged = false;
    std::int32_t m_startPerson = -1;
    std::int32_t m_fpid = 0;
    std::int32_t m_person = -1;
};
