#include "app/TextLimits.h"

#include "app/Prompter.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

// Typing stops at the limit and a paste inserts what fits, but text the program puts in keeps
// its length (a plain maximum length would cut it silently) until OK refuses it; shortening an
// over-long text is allowed.
class CLengthLimit final : public QValidator {
public:
    CLengthLimit(QLineEdit* edit, int maxLength) : QValidator(edit), m_maxLength(maxLength), m_before(edit->text())
    {
        // While a change is checked the edit already holds it, so the text before is kept here.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
    }
    State validate(QString& input, int& cursor) const override
    {
        const qsizetype allowed = std::max<qsizetype>(m_maxLength, m_before.size());
        const qsizetype excess = input.size() - allowed;
        if (excess <= 0)
            return Acceptable;
        // The program's own text (setText clears the undo history) stays whole for OK to refuse.
        const auto* edit = static_cast<const QLineEdit*>(parent());
        if (!edit->isUndoAvailable())
            return Invalid;
        // The inserted text ends at the cursor: its tail beyond the limit is dropped.
        if (excess > cursor)
            return Invalid;
        input.remove(cursor - excess, excess);
        cursor -= static_cast<int>(excess);
        // Nothing of it fits: the edit stays as it was, as when typing at the limit.
        return input == m_before ? Invalid : Acceptable;
    }

private:
    int m_maxLength;
    QString m_before;
};

// The toolkit's own wording: the language file has no number for it.
constexpr const char* kTooLongMessage = "Please enter no more than %1 characters.";

} // namespace

void ApplyTextLimits(const CDialogControls& controls, std::span<const TextLimit> limits)
{
    for (const TextLimit& limit : limits)
        if (auto* edit = controls.Get<QLineEdit>(limit.objectName))
            edit->setValidator(new CLengthLimit(edit, limit.maxLength));
}

bool CheckTextLimits(const CDialogControls& controls, std::span<const TextLimit> limits, IPrompter& prompter,
                     QWidget* owner)
{
    for (const TextLimit& limit : limits) {
        auto* edit = controls.Get<QLineEdit>(limit.objectName);
        if (edit == nullptr || edit->text().size() <= limit.maxLength)
            continue;
        prompter.ShowMessage(owner, owner->windowTitle(), QString::fromLatin1(kTooLongMessage).arg(limit.maxLength),
                             IPrompter::Icon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}
