#pragma once

#include "FixedClock.h"
#include "ScriptedPrompter.h"
#include "app/Clock.h"
#include "app/FileChooser.h"
#include "app/Services.h"
#include "app/WorkProgress.h"
#include "capture/CaptureTarget.h"
#include "search/TonePlayer.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

class CGIA;

// A file chooser for tests: answers from a queue (an empty answer is a cancel; so is an empty
// queue) and records every caption asked.
class CScriptedFileChooser final : public IFileChooser {
public:
    void QueueAnswer(const QString& path) { m_answers.enqueue(path); }
    QString ChooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                           const QString& filter) override;
    QString ChooseSaveFile(QWidget* owner, const QString& caption, const QString& folder,
                           const QString& filter) override;
    const QStringList& Captions() const { return m_captions; }
    const QStringList& Filters() const { return m_filters; }

private:
    QString Answer(const QString& caption, const QString& filter);
    QQueue<QString> m_answers;
    QStringList m_captions;
    QStringList m_filters;
};

// Records the tones instead of sounding them: (note, milliseconds) in order.
class CRecordingTonePlayer final : public ITonePlayer {
public:
    void PlayTone(std::int32_t note, std::int32_t milliseconds) override { m_tones.append({note, milliseconds}); }
    const QList<std::pair<std::int32_t, std::int32_t>>& Tones() const { return m_tones; }

private:
    QList<std::pair<std::int32_t, std::int32_t>> m_tones;
};

// Records every status text in order and the depth of the wait cursor.
class CRecordingProgress final : public IWorkProgress {
public:
    void BeginWait() override { ++m_waits, ++m_waitsBegun; }
    void EndWait() override { --m_waits; }
    void ShowStatus(const QString& text) override
    {
        m_text = text;
        m_texts.append(text);
    }
    QString StatusText() const override { return m_text; }

    const QStringList& Texts() const { return m_texts; }
    void ClearTexts() { m_texts.clear(); }
    int WaitDepth() const { return m_waits; }
    int WaitsBegun() const { return m_waitsBegun; }

private:
    QString m_text;
    QStringList m_texts;
    int m_waits = 0;
    int m_waitsBegun = 0;
};

// The program's capture target, recording each registration. Deliver places a picture as the
// reader would, through the program's own delivery, and runs the hand-over to the GUI thread at
// once, so that a test reads the dialog right after it.
class CScriptedCaptureTarget final : public CCaptureTarget {
public:
    void SetCaptureTarget(CGIA* image, CImageSink* sink) override;
    // False (and nothing told) without a registered image and sink.
    bool Deliver(const CGIA& picture);
    // Each registration, in order.
    const QList<std::pair<CGIA*, CImageSink*>>& Registrations() const { return m_registrations; }

private:
    QList<std::pair<CGIA*, CImageSink*>> m_registrations;
};

// Every service scripted, as one object: Services() is what a dialog under test receives.
struct CScriptedServices {
    CScriptedPrompter prompter;
    CScriptedFileChooser files;
    CRecordingTonePlayer tone;
    CFixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0))};
    CScriptedCaptureTarget capture;
    CRecordingProgress progress;

    CServices Services() { return CServices{prompter, files, tone, clock, capture, progress}; }
};
