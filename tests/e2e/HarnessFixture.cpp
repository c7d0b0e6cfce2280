// e2e_fixture: a small window with the kinds of controls the end-to-end journeys drive (a menu
// bar with a submenu, a disabled item, a menu item that runs a modal dialog, a check box, a
// plain and a masked edit), so the harness is proven on every one of them without the desktop
// program. OK writes the dialog's values to standard output for the harness to compare. The
// toolbar's one button has a picture and no name, the fault the screen reader check must find.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include <cstdio>

namespace {

void RunSettings(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Fixture settings"));
    auto* layout = new QFormLayout(&dialog);
    auto* remember = new QCheckBox(QStringLiteral("&Remember the name"), &dialog);
    remember->setChecked(true);
    auto* name = new QLineEdit(&dialog);
    name->setAccessibleName(QStringLiteral("Name"));
    auto* secret = new QLineEdit(&dialog);
    secret->setEchoMode(QLineEdit::Password);
    secret->setAccessibleName(QStringLiteral("Secret"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(remember);
    layout->addRow(QStringLiteral("Name"), name);
    layout->addRow(QStringLiteral("Secret"), secret);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::printf("remember=%d name=%s secret=%s\n", remember->isChecked() ? 1 : 0,
                name->text().toUtf8().constData(), secret->text().toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Harness fixture"));
    window.resize(480, 320);

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QObject::connect(file->addAction(QStringLiteral("&Settings...")), &QAction::triggered, &window,
                     [&window] { RunSettings(&window); });
    QMenu* more = file->addMenu(QStringLiteral("&More"));
    more->addAction(QStringLiteral("&Inner"));
    more->addAction(QStringLiteral("&Unavailable"))->setEnabled(false);
    file->addSeparator();
    QObject::connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, &window, &QWidget::close);
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));

    QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
    tools->addAction(window.style()->standardIcon(QStyle::SP_DialogSaveButton), QString());

    window.show();
    return QApplication::exec();
}
