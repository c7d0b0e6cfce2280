#pragma once

#include <QString>

// The filter of every image open-file dialog, from its language text: the text lists names and
// patterns as "name|*.a;*.b|name|*.c|"; the file dialog takes "name (*.a *.b);;name (*.c)". A
// name that already shows its patterns in parentheses is kept as it is.
QString ImageFileFilter();
QString FileDialogFilter(const QString& pairs);
