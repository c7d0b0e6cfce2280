#pragma once

#include <QString>

#include <cstdint>

struct CAppContext;
class QWidget;

// The operator enters a new person in the persons data dialog, which is stored. The new PERID, or -1 when cancelled or when storing failed (after the
// message).
std::int32_t AddPersonByDialog(QWidget* owner, CAppContext& app);

// The person chooser of an enrolment dialog holds a name that no person has. With the
// direct-add-only option the operator is told to choose a person; otherwise asked whether to
// add one, and enters it in the persons data dialog, started on the surname and name split
// from the text, which is stored. The new PERID, or -1 when refused, answered No, cancelled, or
// when storing failed (after its message).
std::int32_t AddPersonFromText(QWidget* owner, CAppContext& app, const QString& text);

// The chooser is empty. With the direct-add-only option the operator is told to enter a
// person and the answer is false; otherwise the operator is asked whether to add a new person.
bool AskToAddPerson(QWidget* owner, CAppContext& app);
