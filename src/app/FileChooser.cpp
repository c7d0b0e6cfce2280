#include "app/FileChooser.h"

#include <QFileDialog>

IFileChooser::~IFileChooser() = default;

QString CFileDialogChooser::ChooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                                           const QString& filter)
{
    return QFileDialog::getOpenFileName(owner, caption, folder, filter);
}

QString CFileDialogChooser::ChooseSaveFile(QWidget* owner, const QString& caption, const QString& folder,
                                           const QString& filter)
{
    return QFileDialog::getSaveFileName(owner, caption, folder, filter);
}
