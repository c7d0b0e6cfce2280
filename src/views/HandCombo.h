#pragma once

#include "db/FingerprintDatabase.h"
#include "views/CodeCombo.h"

// With the HANDS rows as the database creates them, the entry of the unknown hand (code 3),
// which the data dialogs select at start.
inline constexpr int kUnknownHandIndex = 2;

// The chooser of hands: the rows of HANDS.
class CHandCombo final : public CCodeCombo {
    Q_OBJECT
public:
    explicit CHandCombo(QComboBox& list) : CCodeCombo(list, &CFingerprintDatabase::EnumerateHands) {}
};
