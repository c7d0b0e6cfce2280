#pragma once

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <span>

class QAbstractButton;
class QDialog;
class QLabel;
class QSlider;

// Dialogs are written as tables of their controls: kind, objectName, text number and rectangle
// in dialog units (see CDialogUnits). BuildDialog creates the controls in table order, which is
// the tab order, with their texts from LangText.
enum class ControlKind {
    Label,        // static text; `buddy` names the control its mnemonic focuses (and that a
                  // screen reader announces with this text)
    Group,        // a group box frame with its title
    Edit,         // one-line edit
    MultiLineEdit, // a plain-text edit of several lines
    PasswordEdit, // one-line edit showing bullets
    Button,
    DefaultButton, // the button Enter presses
    CheckBox,
    PushCheckBox, // a check box drawn as a push button that stays down
    Radio,        // a radio button; a run of radios in the table forms one group
    DropList,     // a drop-down list the operator cannot type into
    ComboEdit,    // a combo box with an edit field
    Slider,       // horizontal, with tick marks
    ListBox,
    Picture,      // a frame the dialog paints into
    DatePicker,
    PersonChooser, // the persons chooser (CPersonCombo)
};

struct ControlEntry {
    ControlKind kind;
    const char* objectName;
    std::int32_t text; // LangText number; 0 for none
    QRect rect;        // dialog units
    const char* buddy = nullptr;
};

struct DialogLayout {
    std::int32_t caption; // LangText number; 0 keeps the caption
    QSize size;           // dialog units; an empty size leaves the dialog's size alone
    std::span<const ControlEntry> controls;
};

// The controls of a built dialog by objectName.
class CDialogControls {
public:
    QWidget* Find(const QString& objectName) const { return m_controls.value(objectName); }
    template <typename T>
    T* Get(const char* objectName) const
    {
        return qobject_cast<T*>(Find(QString::fromLatin1(objectName)));
    }
    void Add(QWidget* control) { m_controls.insert(control->objectName(), control); }
    QList<QWidget*> All() const { return m_controls.values(); }

private:
    QHash<QString, QWidget*> m_controls;
};

// Creates the table's controls on `parent` (a dialog or a view), sets the caption and a fixed
// size when the layout gives them, and returns the controls. Buttons named "okButton" and
// "cancelButton" of a QDialog accept and reject it.
CDialogControls BuildDialog(QWidget& parent, const DialogLayout& layout);

// A width in pixels of a dialog built from its table, widened as BuildDialog widened the dialog
// for texts longer than those the table was drawn for (unchanged when it did not); for the
// dialogs that size themselves again later.
int WidenedForTexts(const QWidget& dialog, int pixels);
QSize WidenedForTexts(const QWidget& dialog, QSize pixels);

// A right-to-left language reads a window from the right: each of the controls, placed at x
// from the left edge of a parent `width` pixels wide, moves to x from its right edge. The tables
// give positions from the left; Qt mirrors only what its layouts place.
void MirrorForRightToLeft(const QList<QWidget*>& controls, int width);

// For the windows that size themselves after they are built, or place controls of their own
// beside the table's: once all their controls are in place, gives each control whose text does
// not fit the room it needs, moving what lies right of it over (and widening what spans it), so
// that the window grows only by what its texts need. The window's size stays the window's own
// business: WidenedForTexts gives a width of it widened alike.
void WidenControlsForTexts(QWidget& window, const QList<QWidget*>& controls);

// Places the controls for the window's layout direction at its present width: where they were
// placed from the left, or mirrored in a right-to-left window. Called again whenever the window
// changes its width; the places from the left are kept from the first call.
void PlaceForLayoutDirection(const QWidget& window, const QList<QWidget*>& controls);

// The same for controls added to a page of an existing dialog, without caption or size.
void AddControls(QWidget& parent, std::span<const ControlEntry> controls, CDialogControls& into);

// The text as a screen reader should say it: mnemonic marks removed, line breaks as spaces.
QString PlainControlText(const QString& text);

// Every text a dialog changes after it is built goes through here: the name a screen reader
// reads was fixed from the first text and would go on announcing it.
void SetControlText(QAbstractButton& control, const QString& text);
void SetControlText(QLabel& control, const QString& text);

// Calls `apply` once a slider has come to a new position: when the mouse lets it go, and at
// every move by the keyboard (or a screen reader), which come in one go.
void OnSliderSettled(QSlider& slider, std::function<void()> apply);

// Shows both positions at once without acting on them: set one by one with their signals on,
// the first slider's reaction would read the other's old position.
void ShowSliderPositions(QSlider& first, int firstPosition, QSlider& second, int secondPosition);
