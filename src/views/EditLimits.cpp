#include "views/EditLimits.h"

#include "app/DialogTable.h"
#include "app/Prompter.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// The dialog framework's own text, not one of the language file.
constexpr const char* kTooLongMessage = "Please enter no more than %1 characters.";

} // namespace

void ApplyEditLimits(const CDialogControls& controls, std::span<const EditLimit> limits)
{
    for (const EditLimit& limit : limits)
        if (auto* edit = controls.Get<QLineEdit>(limit.edit))
            edit->setMaxLength(limit.characters);
}

void PutLimitedText(QLineEdit& edit, const QString& text, int characters)
{
    // Qt's edit cuts every text at its limit, the program's too.
    edit.setMaxLength(std::max(characters, int(text.size())));
    edit.setText(text);
}

bool CheckEditLimits(QWidget& dialog, const CDialogControls& controls, std::span<const EditLimit> limits,
                     IPrompter& prompter)
{
    for (const EditLimit& limit : limits) {
        auto* edit = controls.Get<QLineEdit>(limit.edit);
        if (edit == nullptr || edit->text().size() <= limit.characters)
            continue;
        prompter.ShowMessage(&dialog, dialog.windowTitle(), QString::fromLatin1(kTooLongMessage).arg(limit.characters),
                             IPrompter::Icon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}
