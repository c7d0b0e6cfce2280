#include "app/Prompter.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon ToMessageBoxIcon(IPrompter::Icon icon)
{
    switch (icon) {
    case IPrompter::Icon::Information:
        return QMessageBox::Information;
    case IPrompter::Icon::Warning:
        return QMessageBox::Warning;
    case IPrompter::Icon::Error:
        return QMessageBox::Critical;
    case IPrompter::Icon::Question:
        return QMessageBox::Question;
    case IPrompter::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Texts carry names and descriptions typed by operators; they are shown as written and never
// read as markup.
void PreparePlainBox(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
}

} // namespace

IPrompter::~IPrompter() = default;

void CMessageBoxPrompter::ShowMessage(QWidget* owner, const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(ToMessageBoxIcon(icon), caption, text, QMessageBox::Ok, owner);
    PreparePlainBox(box);
    box.exec();
}

IPrompter::Answer CMessageBoxPrompter::AskYesNo(QWidget* owner, const QString& caption, const QString& text,
                                                Icon icon, Answer defaultAnswer)
{
    QMessageBox box(ToMessageBoxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, owner);
    PreparePlainBox(box);
    box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}
