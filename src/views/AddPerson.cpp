#include "views/AddPerson.h"

#include "app/AppContext.h"
#include "app/LangText.h"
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
