#pragma once

#include "db/FingerprintDatabase.h"
#include "views/CodeCombo.h"

// With the FINGERS rows as the database creates them, the entry of the unknown finger (code 6),
// which the data dialogs select at start.
inline constexpr int kUnknownFingerIndex = 5;

// The chooser of fingers: the rows of FINGERS.
class CFingerCombo final : public CCodeCombo {
    Q_OBJECT
public:
    explicit CFingerCombo(QComboBox& list) : CCodeCombo(list, &CFingerprintDatabase::EnumerateFingers) {}
};
