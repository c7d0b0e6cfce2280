#pragma once

#include "app/DialogTable.h"

#include <span>

class IPrompter;

// The most characters an edit of a dialog takes.
struct TextLimit {
    const char* objectName;
    int maxLength;
};

// Typing stops at each edit's limit and a paste inserts what fits; text set by the program is
// left whole for the check.
void ApplyTextLimits(const CDialogControls& controls, std::span<const TextLimit> limits);

// False when an edit holds more than its limit (text set by the program): the operator is told
// the limit and the edit gets the focus with its text selected.
bool CheckTextLimits(const CDialogControls& controls, std::span<const TextLimit> limits, IPrompter& prompter,
                     QWidget* owner);
