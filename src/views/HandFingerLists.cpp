/*
 * Sets up the hand and finger choosers of a data dialog, each on its own drop-down list, and
 * returns the pair.
 */
#include "views/HandFingerLists.h"

#include "app/DialogTable.h"
#include "views/FingerCombo.h"
#include "views/HandCombo.h"

#include <QComboBox>

HandFingerLists StartHandFingerLists(const CDialogControls& controls, CFingerprintDatabase& database)
{
    HandFingerLists lists;
    lists.hands = new CHandCombo(*controls.Get<QComboBox>("handList"));
    lists.fingers = new CFingerCombo(*controls.Get<QComboBox>("fingerList"));
    // Both lists are filled first, since a position can be selected only once its entry exists.
    lists.hands->Fill(database);
    lists.fingers->Fill(database);
    lists.fingers->SelectIndex(kUnknownFingerIndex);
    lists.hands->SelectIndex(kUnknownHandIndex);
    lists.fingers->TakeSelection();
    lists.hands->TakeSelection();
    return lists;
}
