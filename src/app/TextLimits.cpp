#include "app/TextLimits.h"

#include "app/Prompter.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// Typing stops at the limit, but text the program puts in keeps its length (a plain maximum
// length would cut it silently) until OK refuses it; shortening an over-long text is allowed.
class CLengthLimit final : public QValidator {
public:
    CLengthLimit(QLineEdit* edit, int maxLength) : QValidator(edit), m_maxLength(maxLength), m_length(edit->text().size())
    {
        // While a change is checked the edit already holds it, so the length before is kept here.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_length = text.size(); });
    }
    State validate(QString& input, int&) const override
    {
        return input.size() > m_maxLength && input.size() > m_length ? Invalid : Acceptable;
    }

private:
    int m_maxLength;
    qsizetype m_length;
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
