#include "db/DataSourceDlg.h"

#include "app/FileChooser.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "app/WorkProgress.h"
#include "db/ConnectionProbe.h"
#include "db/ConnectionString.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The texts of this dialog. The language file has no numbers for them, so they are English
// only; they are kept here together.
constexpr const char* kCaptionText = "Data source";
constexpr const char* kSqliteText = "&SQLite database file";
constexpr const char* kFileText = "&File:";
constexpr const char* kBrowseText = "&Browse...";
constexpr const char* kPostgresText = "&PostgreSQL server";
constexpr const char* kHostText = "&Host or socket folder:";
constexpr const char* kPortText = "P&ort:";
constexpr const char* kDatabaseText = "&Database:";
constexpr const char* kUserText = "&User:";
constexpr const char* kPasswordNoteText = "The password is taken from the password file ~/.pgpass.";
constexpr const char* kTestText = "&Test connection";
constexpr const char* kChooseFileCaption = "SQLite database file";
constexpr const char* kFileFilter = "SQLite databases (*.sqlite *.db);;All files (*)";
constexpr const char* kConnectionWorksMessage = "The connection works.";
constexpr const char* kConnectionFailsMessage = "The connection does not work:\n%1";

struct OwnText {
    const char* objectName;
    const char* text;
};

// Pairs object names from the control table with their texts. The constructor uses what it finds
// without a null check, so every name here must exist in kDataSourceControls.
constexpr OwnText kTexts[] = {
    {"sqliteRadio", kSqliteText},     {"fileLabel", kFileText},         {"browseButton", kBrowseText},
    {"postgresRadio", kPostgresText}, {"hostLabel", kHostText},         {"portLabel", kPortText},
    {"databaseLabel", kDatabaseText}, {"userLabel", kUserText},         {"passwordNote", kPasswordNoteText},
    {"testButton", kTestText},
};

// The constructor, the two field lists and MakeConnectionString look controls up by these names,
// so a rename has to be made there as well. Controls with text id 0 get their text, if they have
// one, from kTexts; OK and Cancel use the language file.
constexpr ControlEntry kDataSourceControls[] = {
    {ControlKind::Radio, "sqliteRadio", 0, {7, 7, 266, 10}},
    {ControlKind::Radio, "postgresRadio", 0, {7, 40, 266, 10}},
    {ControlKind::Label, "fileLabel", 0, {17, 22, 30, 8}, "fileEdit"},
    {ControlKind::Edit, "fileEdit", 0, {50, 20, 168, 12}},
    {ControlKind::Button, "browseButton", 0, {222, 19, 51, 14}},
    {ControlKind::Label, "hostLabel", 0, {17, 55, 80, 8}, "hostEdit"},
    {ControlKind::Edit, "hostEdit", 0, {100, 53, 173, 12}},
    {ControlKind::Label, "portLabel", 0, {17, 70, 80, 8}, "portEdit"},
    {ControlKind::Edit, "portEdit", 0, {100, 68, 40, 12}},
    {ControlKind::Label, "databaseLabel", 0, {17, 85, 80, 8}, "databaseEdit"},
    {ControlKind::Edit, "databaseEdit", 0, {100, 83, 173, 12}},
    {ControlKind::Label, "userLabel", 0, {17, 100, 80, 8}, "userEdit"},
    {ControlKind::Edit, "userEdit", 0, {100, 98, 173, 12}},
    {ControlKind::Label, "passwordNote", 0, {17, 114, 256, 8}},
    {ControlKind::Button, "testButton", 0, {7, 128, 70, 14}},
    {ControlKind::DefaultButton, "okButton", TextId::kOK, {167, 128, 50, 14}},
    {ControlKind::Button, "cancelButton", TextId::kCancel, {223, 128, 50, 14}},
};

constexpr DialogLayout kDataSourceDialog = {0, {280, 149}, kDataSourceControls};

// The PostgreSQL fields, enabled only while that choice is made; the file fields likewise.
constexpr const char* kPostgresFields[] = {"hostLabel", "hostEdit", "portLabel", "portEdit", "databaseLabel",
                                           "databaseEdit", "userLabel", "userEdit", "passwordNote"};
constexpr const char* kSqliteFields[] = {"fileLabel", "fileEdit", "browseButton"};

} // namespace

// The order matters: the controls must exist before they are given texts, the fields are filled
// before the radio button is chosen, and the signals are connected last, so that none of this
// setup triggers a slot.
CDataSourceDlg::CDataSourceDlg(const QString& connectionString, CServices services, QWidget* parent)
    : QDialog(parent), m_services(services), m_connectionString(connectionString)
{
    m_controls = BuildDialog(*this, kDataSourceDialog);
    setWindowTitle(QString::fromLatin1(kCaptionText));
    for (const OwnText& own : kTexts) {
        QWidget* control = m_controls.Find(QString::fromLatin1(own.objectName));
        const QString text = QString::fromUtf8(own.text);
        // QWidget has no setText, so labels and buttons are told apart here; radio buttons and
        // push buttons share QAbstractButton.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(text);
            // An edit has no caption of its own, so the field that belongs to a label takes the
            // label's text as the name that screen readers announce.
            if (label->buddy() != nullptr)
                label->buddy()->setAccessibleName(PlainControlText(text));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(text);
        }
        control->setAccessibleName(PlainControlText(text));
    }
    m_controls.Get<QLabel>("passwordNote")->setWordWrap(true);

    // When parsing fails, `postgres` is false and neither branch below fills anything, which
    // leaves the empty SQLite choice.
    const auto parameters = ParseConnectionString(connectionString);
    const bool postgres = parameters && parameters->engine == SqlEngine::Postgres;
    if (parameters && !postgres) {
        m_controls.Get<QLineEdit>("fileEdit")->setText(parameters->database);
    } else if (postgres) {
        m_controls.Get<QLineEdit>("hostEdit")->setText(parameters->host);
        // A string without a port gives -1. The field then stays blank, since "-1" in it would be
        // refused by the range check when the string is built again.
        if (parameters->port > 0)
            m_controls.Get<QLineEdit>("portEdit")->setText(QString::number(parameters->port));
        m_controls.Get<QLineEdit>("databaseEdit")->setText(parameters->database);
        m_controls.Get<QLineEdit>("userEdit")->setText(parameters->user);
    }
    m_controls.Get<QRadioButton>(postgres ? "postgresRadio" : "sqliteRadio")->setChecked(true);
    // Called directly because the toggled signal is not connected yet; without it both groups
    // would start out enabled.
    ShowEngine();

    // One of the two radio buttons is enough: they exclude each other, so this one toggles on a
    // change in either direction.
    connect(m_controls.Get<QRadioButton>("sqliteRadio"), &QRadioButton::toggled, this, &CDataSourceDlg::ShowEngine);
    connect(m_controls.Get<QPushButton>("browseButton"), &QPushButton::clicked, this, &CDataSourceDlg::Browse);
    connect(m_controls.Get<QPushButton>("testButton"), &QPushButton::clicked, this, &CDataSourceDlg::TestConnection);
}

// Only enables and disables. The fields of the other engine keep their text, so switching there
// and back loses nothing.
void CDataSourceDlg::ShowEngine()
{
    const bool sqlite = m_controls.Get<QRadioButton>("sqliteRadio")->isChecked();
    for (const char* name : kSqliteFields)
        m_controls.Find(QString::fromLatin1(name))->setEnabled(sqlite);
    for (const char* name : kPostgresFields)
        m_controls.Find(QString::fromLatin1(name))->setEnabled(!sqlite);
}

void CDataSourceDlg::Browse()
{
    auto* edit = m_controls.Get<QLineEdit>("fileEdit");
    // The chooser starts beside the current file: "/data/fp.sqlite" gives "/data". With an empty
    // field it receives an empty folder.
    const QString folder = edit->text().isEmpty() ? QString() : QFileInfo(edit->text()).absolutePath();
    const QString path = m_services.files.ChooseOpenFile(this, QString::fromLatin1(kChooseFileCaption), folder,
                                                         QString::fromLatin1(kFileFilter));
    // An empty path means that no file was chosen, and the field keeps its text.
    if (!path.isEmpty())
        edit->setText(path);
}

std::optional<QString> CDataSourceDlg::MakeConnectionString()
{
    const auto value = [this](const char* name) { return m_controls.Get<QLineEdit>(name)->text().trimmed(); };
    const auto refuse = [this](const QString& reason, const char* focus) -> std::optional<QString> {
        m_services.prompter.ShowMessage(this, windowTitle(), reason, IPrompter::Icon::Warning);
        m_controls.Get<QLineEdit>(focus)->setFocus();
        return std::nullopt;
    };

    ConnectionParameters parameters;
    const char* focus = "fileEdit";
    if (m_controls.Get<QRadioButton>("sqliteRadio")->isChecked()) {
        parameters.database = value("fileEdit");
    } else {
        parameters.engine = SqlEngine::Postgres;
        parameters.host = value("hostEdit");
        parameters.database = value("databaseEdit");
        parameters.user = value("userEdit");
        focus = "databaseEdit";
        if (!value("portEdit").isEmpty()) {
            QString problem;
            const auto port = ParsePort(value("portEdit"), &problem);
            if (!port)
                return refuse(problem, "portEdit");
            parameters.port = *port;
        }
    }
    // Built from its parts with quoting: whatever a field holds stays the value of its key.
    const QString text = ComposeConnectionString(parameters);
    QString problem;
    if (!ParseConnectionString(text, &problem))
        return refuse(problem, focus);
    return text;
}

// Tries the choice as it stands in the fields, without storing it or closing the dialog.
void CDataSourceDlg::TestConnection()
{
    const auto text = MakeConnectionString();
    if (!text)
        return;
    QString problem;
    bool works = false;
    {
        // The inner block ends the wait scope before a message box opens.
        CWaitScope wait(m_services.progress);
        works = ProbeConnection(*text, &problem);
    }
    if (works)
        m_services.prompter.ShowMessage(this, windowTitle(), QString::fromLatin1(kConnectionWorksMessage),
                                        IPrompter::Icon::Information);
    else
        m_services.prompter.ShowMessage(this, windowTitle(), QString::fromLatin1(kConnectionFailsMessage).arg(problem),
                                        IPrompter::Icon::Warning);
}

// Returning without calling QDialog::accept is what keeps the dialog open. The connection itself
// is not tried, so a server that is down at the moment can still be chosen.
void CDataSourceDlg::accept()
{
    const auto text = MakeConnectionString();
    if (!text)
        return;
    m_connectionString = *text;
    QDialog::accept();
}
