#pragma once

#include "db/DatabaseRecords.h"

#include <QObject>
#include <QString>

#include <cstdint>

class CFingerprintDatabase;
class QComboBox;

// A drop-down list of the rows of a code table (hands or fingers): the description as the
// entry's text, the code as its data, in the order of the table's codes. It works on a list the
// dialog's table has built, so the list keeps its place, tab order and label; the chooser lives
// as long as the list.
//
// The selected code and text are the chooser's own record of the operator's choice: they change
// when the operator picks an entry, or when the owner calls TakeSelection after selecting one
// itself. Selecting by program alone does not change them.
class CCodeCombo : public QObject {
    Q_OBJECT
public:
    QComboBox& List() const { return m_list; }

    // Empties the list and adds one entry per row; the listing's result (negative when the
    // table cannot be read; the rows listed until then stay). Nothing is selected afterwards.
    int Fill(CFingerprintDatabase& database);
    // The index of the first entry with that code, or -1.
    int FindCode(std::int32_t code) const;
    // Selects an entry (an index outside the list selects none) without taking it over.
    void SelectIndex(int index);
    // Takes over the list's current selection: its code and text, or 0 and an empty text when
    // nothing is selected.
    void TakeSelection();

    std::int32_t SelectedCode() const { return m_code; }
    QString SelectedText() const { return m_text; }

protected:
    using Listing = int (CFingerprintDatabase::*)(const CodeSink& sink);
    CCodeCombo(QComboBox& list, Listing listing);

private:
    QComboBox& m_list;
    Listing m_listing;
    std::int32_t m_code = 0;
    QString m_text;
};
