#pragma once

class CDialogControls;
class CFingerCombo;
class CFingerprintDatabase;
class CHandCombo;

// The hand and finger choosers of a data dialog, on its drop-down lists "handList" and
// "fingerList".
struct HandFingerLists {
    CHandCombo* hands = nullptr;
    CFingerCombo* fingers = nullptr;
};

// Takes over the two lists, fills them and selects the unknown finger and hand, as the choosers'
// own selection. A list whose table cannot be read stays empty (or short), and selects nothing.
HandFingerLists StartHandFingerLists(const CDialogControls& controls, CFingerprintDatabase& database);
