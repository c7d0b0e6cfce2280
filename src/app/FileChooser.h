#pragma once

#include <QString>

class QWidget;

// The file dialogs of the GUI: a test hands dialogs a chooser that answers from a script.
// An empty result means the operator cancelled.
class IFileChooser {
public:
    virtual ~IFileChooser();
    // filter as QFileDialog takes it: "Images (*.dat *.bmp *.tif)".
    virtual QString ChooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                                   const QString& filter) = 0;
    virtual QString ChooseSaveFile(QWidget* owner, const QString& caption, const QString& folder,
                                   const QString& filter) = 0;
};

class CFileDialogChooser final : public IFileChooser {
public:
    QString ChooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                           const QString& filter) override;
    QString ChooseSaveFile(QWidget* owner, const QString& caption, const QString& folder,
                           const QString& filter) override;
};

