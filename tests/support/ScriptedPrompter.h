#pragma once

#include "app/Prompter.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <optional>

// A prompter for tests: records every message box and question in order and answers questions
// from a script. An unscripted question gets the answer set by SetUnscriptedAnswer, or else the
// question's default button, as if the operator had pressed Enter.
class CScriptedPrompter final : public IPrompter {
public:
    enum class Kind { Message, YesNo };

    struct Call {
        Kind kind;
        // Identity only; the widget may be gone by the time a test looks.
        const QWidget* owner;
        QString caption;
        QString text;
        Icon icon;
        Answer defaultAnswer; // questions only
        Answer answer;        // questions only
    };

    void ShowMessage(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
    Answer AskYesNo(QWidget* owner, const QString& caption, const QString& text, Icon icon,
                    Answer defaultAnswer) override;

    // Answers for the next questions, first queued first used.
    void QueueAnswer(Answer answer) { m_answers.enqueue(answer); }
    void SetUnscriptedAnswer(Answer answer) { m_unscripted = answer; }
    int PendingAnswers() const { return int(m_answers.size()); }

    const QList<Call>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    // True when the record holds exactly one call: a message box with this caption and text.
    // Use with the transcript, which tells what was shown instead:
    //   QVERIFY2(prompter.ShowedOnlyMessage(caption, text), qPrintable(prompter.Transcript()));
    bool ShowedOnlyMessage(const QString& caption, const QString& text) const;
    // One line per recorded call.
    QString Transcript() const;

private:
    QList<Call> m_calls;
    QQueue<Answer> m_answers;
    std::optional<Answer> m_unscripted;
};
