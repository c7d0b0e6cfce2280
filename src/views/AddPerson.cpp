#include "views/AddPerson.h"

#include "app/AppContext.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "db/FingerprintDatabase.h"
#include "views/PersonsDataDlg.h"

std::int32_t AddPersonByDialog(QWidget* owner, CAppContext& app)
{
    CPersonsDataDlg dialog(app.services, owner);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // The database keeps an empty text as a single space.
    PersonRecord person{0, dialog.Name(), dialog.Surname(), dialog.Description()};
    if (app.database.AddPerson(person) < 0) {
        app.services.prompter.ShowMessage(owner, LangText(TextId::kError), LangText(TextId::kFailedToAddPerson),
                                          IPrompter::Icon::Error);
        return -1;
    }
    return person.PERID;
}

std::int32_t AddPersonFromText(QWidget* owner, CAppContext& app, const QString& text)
{
    IPrompter& prompter = app.services.prompter;
    if (app.settings.directAddOnly) {
        prompter.ShowMessage(owner, QString(), LangText(TextId::kSelectOrEnterValidPersonsName));
        return -1;
    }
    if (prompter.AskYesNo(owner, LangText(TextId::kCurrentTextIsNotValidPerson), LangText(TextId::kDoYouWantToAddNew),
                          IPrompter::Icon::Question, IPrompter::Answer::No) != IPrompter::Answer::Yes)
        return -1;
    QString surname;
    QString name;
    SplitPersonText(text, surname, name);
    CPersonsDataDlg dialog(app.services, owner);
    dialog.SetTexts(name, surname, QString());
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    PersonRecord person{0, dialog.Name(), dialog.Surname(), dialog.Description()};
    if (app.database.AddPerson(person) < 0) {
        prompter.ShowMessage(owner, LangText(TextId::kError), LangText(TextId::kPersonInsertionFailed),
                             IPrompter::Icon::Error);
        return -1;
    }
    return person.PERID;
}

bool AskToAddPerson(QWidget* owner, CAppContext& app)
{
    IPrompter& prompter = app.services.prompter;
    if (app.settings.directAddOnly) {
        prompter.ShowMessage(owner, QString(), LangText(TextId::kSelectOrEnterPersonsNameAnd));
        return false;
    }
    return prompter.AskYesNo(owner, LangText(TextId::kNoTextInPersonsListDetected),
                             LangText(TextId::kDoYouWantToAddNew5126), IPrompter::Icon::Question,
                             IPrompter::Answer::No) == IPrompter::Answer::Yes;
}
