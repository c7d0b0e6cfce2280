#include "app/PersonCombo.h"

#include "db/FingerprintDatabase.h"

#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>

#include <utility>
#include <vector>

// The persons of a chooser. Filling hands the whole list over at once: a combo box item added
// one by one costs far more than the text itself, and a database may hold 100,000 persons.
class CPersonListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const auto row = static_cast<std::size_t>(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_texts[row];
        if (role == Qt::UserRole)
            return m_perids[row];
        return {};
    }

    void Replace(std::vector<QString> texts, std::vector<std::int32_t> perids)
    {
        beginResetModel();
        m_texts = std::move(texts);
        m_perids = std::move(perids);
        endResetModel();
    }

    void Append(const QString& text, std::int32_t perid)
    {
        const int row = rowCount();
        beginInsertRows(QModelIndex(), row, row);
        m_texts.push_back(text);
        m_perids.push_back(perid);
        endInsertRows();
    }

    const std::vector<QString>& Texts() const { return m_texts; }
    const std::vector<std::int32_t>& Perids() const { return m_perids; }

private:
    std::vector<QString> m_texts;
    std::vector<std::int32_t> m_perids;
};

namespace {

// Shared by every chooser of the program. Suppress marks a change of text or selection that a
// chooser makes itself, so that the notification it causes is not taken for typing; C is the
// edit text's length after the last completion plus one, T the typed text's length at the last
// completion attempt plus one.
bool g_suppress = false;
qsizetype g_completedLength = 0; // C
qsizetype g_typedLength = 0;     // T

// Marks the chooser's own change for the time it is being made. Qt delivers any notification
// while the change is made, so the mark is cleared afterwards: a change that causes no
// notification must not swallow the operator's next keystroke.
class COwnChange {
public:
    COwnChange() { g_suppress = true; }
    ~COwnChange() { g_suppress = false; }
    COwnChange(const COwnChange&) = delete;
    COwnChange& operator=(const COwnChange&) = delete;
};

QString PersonText(const QString& surname, const QString& name)
{
    return surname + QLatin1Char(' ') + name;
}

} // namespace

int SplitPersonText(const QString& text, QString& surname, QString& name)
{
    surname.clear();
    name.clear();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space < 0) {
        surname = text;
        return 1;
    }
    surname = text.left(space);
    for (qsizetype i = space + 1; i < text.size(); ++i)
        if (text[i] != QLatin1Char(' '))
            name += text[i];
    return 2;
}

CPersonCombo::CPersonCombo(QWidget* parent) : QComboBox(parent), m_persons(new CPersonListModel(this))
{
    setEditable(true);
    // The completion below is the chooser's own; Qt's completer and the adding of typed texts
    // as items would both fight it.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(m_persons);
    // Measuring 100,000 texts for the box's width would cost more than the list itself.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    constexpr int kShownCharacters = 24;
    setMinimumContentsLength(kShownCharacters);
    setMaxVisibleItems(20);
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    // Only the operator's own editing counts as typing: choosing from the list or with the
    // arrow keys changes the selection, not the typed text.
    connect(lineEdit(), &QLineEdit::textEdited, this, &CPersonCombo::OnEditTextChanged);
    connect(this, &QComboBox::currentIndexChanged, this, &CPersonCombo::OnSelectionChanged);
}

void CPersonCombo::ResetSharedState()
{
    g_suppress = false;
    g_completedLength = 0;
    g_typedLength = 0;
}

int CPersonCombo::FillPersons(CFingerprintDatabase& database)
{
    std::vector<QString> texts;
    std::vector<std::int32_t> perids;
    const int result = database.EnumeratePersons([&](const PersonRecord& person) {
        texts.push_back(PersonText(person.SURNAME, person.NAME));
        perids.push_back(person.PERID);
        return 0;
    });
    // What was listed before a failure stays, as it would have been added one by one.
    m_persons->Replace(std::move(texts), std::move(perids));
    {
        COwnChange change;
        setCurrentIndex(-1);
    }
    {
        COwnChange change;
        setEditText(QString());
    }
    return result;
}

int CPersonCombo::AddPerson(std::int32_t perid, const QString& surname, const QString& name)
{
    const int selected = currentIndex();
    const QString typed = currentText();
    m_persons->Append(PersonText(surname, name), perid);
    // The combo box selects the first item added to an empty list; adding selects nothing.
    if (selected < 0 && currentIndex() >= 0) {
        {
            COwnChange change;
            setCurrentIndex(-1);
        }
        COwnChange change;
        setEditText(typed);
    }
    return 0;
}

int CPersonCombo::FindPersonById(std::int32_t perid) const
{
    const auto& perids = m_persons->Perids();
    for (std::size_t i = 0; i < perids.size(); ++i)
        if (perids[i] == perid)
            return static_cast<int>(i);
    return -1;
}

std::int32_t CPersonCombo::SelectedPerson() const
{
    const int index = currentIndex();
    return index < 0 ? -1 : m_persons->Perids()[static_cast<std::size_t>(index)];
}

int CPersonCombo::FindPrefix(const QString& prefix) const
{
    const qsizetype length = prefix.size();
    const auto& texts = m_persons->Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The first `length` characters of a shorter text are the whole text, which cannot
        // equal the longer prefix.
        if (texts[i].size() >= length && QStringView(texts[i]).first(length).compare(prefix, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void CPersonCombo::SelectCompleted(int index, qsizetype typed)
{
    {
        COwnChange change;
        setCurrentIndex(index);
    }
    QLineEdit* edit = lineEdit();
    const qsizetype length = edit->text().size();
    // The caret ends at the end of the completed tail, so typing on replaces it.
    edit->setSelection(static_cast<int>(typed), static_cast<int>(length - typed));
    g_completedLength = length + 1;
}

int CPersonCombo::FindPersonByText(QString& text)
{
    const int index = FindPrefix(text);
    if (index < 0)
        return -1;
    SelectCompleted(index, text.size());
    text = lineEdit()->text();
    return index;
}

void CPersonCombo::OnEditTextChanged(const QString& text)
{
    if (g_suppress) {
        g_suppress = false;
        return;
    }
    if (m_autoCompletion) {
        Complete(text);
        return;
    }
    FollowText(text);
}

void CPersonCombo::FollowText(const QString& text)
{
    const int selected = currentIndex();
    if (selected < 0 || text == itemText(selected))
        return;
    // OK and the person checks trust the selection, so it must never name a person the text
    // does not: an emptied or over-typed field would otherwise store or verify the old one.
    KeepTextWithoutPerson(text, lineEdit()->cursorPosition());
}

void CPersonCombo::Complete(const QString& text)
{
    const qsizetype d = text.size() + 1;
    if (d <= g_completedLength && d <= g_typedLength) {
        // The text did not grow: a deletion is not completed again, but the person it no
        // longer names is no longer chosen.
        g_completedLength = d;
        FollowText(text);
        return;
    }
    g_typedLength = d;
    if (text.isEmpty()) {
        FollowText(text);
        return;
    }
    const int index = FindPrefix(text);
    if (index >= 0) {
        SelectCompleted(index, d - 1);
        return;
    }
    KeepTextWithoutPerson(text, text.size());
}

void CPersonCombo::KeepTextWithoutPerson(const QString& text, qsizetype caret)
{
    {
        COwnChange change;
        setCurrentIndex(-1);
    }
    // Clearing the selection empties the edit field; the typed text goes back, the caret where
    // the operator left it.
    COwnChange change;
    setEditText(text);
    lineEdit()->setCursorPosition(static_cast<int>(caret));
}

void CPersonCombo::OnSelectionChanged()
{
    if (!m_autoCompletion && g_suppress)
        g_suppress = false;
}
