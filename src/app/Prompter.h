#pragma once

#include <QString>

class QWidget;

// The one way the GUI shows a message box or asks a Yes/No question. Dialogs receive it by
// reference, so a test can hand them a prompter that answers from a script and records what
// was asked.
class IPrompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Yes, No };

    virtual ~IPrompter();

    // A message box with a single OK button. An empty caption stays empty.
    virtual void ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                             Icon icon = Icon::None) = 0;

    // A Yes/No box; defaultAnswer is the button that Enter presses. Closing the box without
    // choosing counts as No.
    virtual Answer AskYesNo(QWidget* owner, const QString& caption, const QString& text,
                            Icon icon = Icon::Question, Answer defaultAnswer = Answer::Yes) = 0;
};

// The prompter of the running program: a modal QMessageBox for each call.
class CMessageBoxPrompter final : public IPrompter {
public:
    void ShowMessage(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
    Answer AskYesNo(QWidget* owner, const QString& caption, const QString& text, Icon icon,
                    Answer defaultAnswer) override;
};
