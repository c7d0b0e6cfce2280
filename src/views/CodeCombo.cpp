#include "views/CodeCombo.h"

#include "db/FingerprintDatabase.h"

#include <QComboBox>

CCodeCombo::CCodeCombo(QComboBox& list, Listing listing) : QObject(&list), m_list(list), m_listing(listing)
{
    // `activated` comes from the operator only, never from a selection made by the program.
    connect(&m_list, &QComboBox::activated, this, &CCodeCombo::TakeSelection);
}

int CCodeCombo::Fill(CFingerprintDatabase& database)
{
    m_list.clear();
    const int result = (database.*m_listing)([this](std::int32_t code, const QString& text) {
        m_list.addItem(text, code);
        return 0;
    });
    // A drop-down list selects its first entry by itself; the owner decides what is selected.
    m_list.setCurrentIndex(-1);
    return result;
}

int CCodeCombo::FindCode(std::int32_t code) const
{
    return m_list.findData(code);
}

void CCodeCombo::SelectIndex(int index)
{
    m_list.setCurrentIndex(index >= 0 && index < m_list.count() ? index : -1);
}

void CCodeCombo::TakeSelection()
{
    const int index = m_list.currentIndex();
    m_code = index < 0 ? 0 : m_list.itemData(index).toInt();
    m_text = index < 0 ? QString() : m_list.itemText(index);
}
