#pragma once

#include <QAccessible>
#include <QPushButton>
#include <QString>
#include <QWidget>

// A dialog's control by objectName; a test of a dialog without it stops at once.
template <typename T>
T* Control(const QWidget& dialog, const char* name)
{
    auto* control = dialog.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr)
        qFatal("no control %s", name);
    return control;
}

inline void Click(const QWidget& dialog, const char* button)
{
    Control<QPushButton>(dialog, button)->click();
}

// What a screen reader announces for a control: its accessible name.
inline QString SpokenName(const QWidget& control)
{
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&control));
    return spoken != nullptr ? spoken->text(QAccessible::Name) : QString();
}

// A screen reader's toggle action on a check box: it changes the box without a click.
inline void ToggleAsScreenReader(QWidget& control)
{
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&control);
    if (spoken == nullptr || spoken->actionInterface() == nullptr)
        qFatal("no accessible actions on %s", qPrintable(control.objectName()));
    spoken->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}
