#pragma once

#include <QComboBox>
#include <QString>

#include <cstdint>

class CFingerprintDatabase;
class CPersonListModel;

// Splits a typed "SURNAME NAME" for a new person: the text before the first space is the
// surname, every other character after it the name, spaces dropped ("Smith John Paul" gives
// Smith and JohnPaul). 1 when the text has no space, 2 otherwise.
int SplitPersonText(const QString& text, QString& surname, QString& name);

// The chooser of persons of every dialog: an editable combo box listing "SURNAME NAME" of each
// person with the PERID as item data, which completes what the operator types with the first
// person whose text begins with it (unless autocompletion is off).
class CPersonCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CPersonCombo(QWidget* parent = nullptr);

    // Empties the list and adds every person of the database, in its listing order; the
    // listing's result (negative when the database is not open or the listing failed). The
    // list is left with no person selected and an empty text.
    int FillPersons(CFingerprintDatabase& database);
    // The sink of a listing, for callers that list persons themselves; 0, or negative when
    // the item cannot be added.
    int AddPerson(std::int32_t perid, const QString& surname, const QString& name);

    // Index of the first item with that PERID, or -1.
    int FindPersonById(std::int32_t perid) const;
    // Index of the first item whose text begins with `text` (ignoring case), which is selected
    // with its completed tail selected in the edit field; `text` receives the item's whole
    // text. -1 when no item fits. An empty text fits the first item.
    int FindPersonByText(QString& text);

    // The PERID of the selected item, or -1 when none is selected.
    std::int32_t SelectedPerson() const;

    void SetAutoCompletion(bool on) { m_autoCompletion = on; }

    // The state that every chooser of the program shares, as at the start of a run.
    static void ResetSharedState();

private:
    void OnEditTextChanged(const QString& text);
    void OnSelectionChanged();
    void Complete(const QString& text);
    void KeepTextWithoutPerson(const QString& text, qsizetype caret);
    // Drops the selected person when the edited text no longer is that person's text.
    void FollowText(const QString& text);
    // The first item (in list order) whose first `length` characters equal `prefix`, ignoring
    // case; -1 when none.
    int FindPrefix(const QString& prefix) const;
    // Selects `index` and marks the completed tail from `typed` on; sets C.
    void SelectCompleted(int index, qsizetype typed);

    CPersonListModel* m_persons;
    bool m_autoCompletion = true;
};
