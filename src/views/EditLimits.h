#pragma once

#include <span>

class CDialogControls;
class IPrompter;
class QLineEdit;
class QString;
class QWidget;

// The most characters a text edit of a dialog takes (the width of the column it is stored in).
struct EditLimit {
    const char* edit; // objectName
    int characters;
};

// Typing and pasting stop at the limits.
void ApplyEditLimits(const CDialogControls& controls, std::span<const EditLimit> limits);

// Puts an opener's text into a limited edit whole: a longer text is shown as it is (the edit's
// limit is raised to its length) and refused on OK, instead of being cut without a word.
void PutLimitedText(QLineEdit& edit, const QString& text, int characters);

// For OK: true when every edit is within its limit. Otherwise the first edit over it is refused
// with "Please enter no more than N characters." (caption: the dialog's), focused with its text
// selected, and false is returned so that the dialog stays open.
bool CheckEditLimits(QWidget& dialog, const CDialogControls& controls, std::span<const EditLimit> limits,
                     IPrompter& prompter);
