#pragma once

#include "app/AppSettings.h"
#include "shell/MenuTable.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QTimer>

#include <array>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// The main window: the multiple-document area with the toolbar, the status bar and the menus.
// The application object carries out the commands; the frame keeps the menus matching the kind
// of the active document window.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The action or popup of the menu table by objectName ("verificationAction",
    // "addFingerprintsMenu"); null for a name the table does not have.
    QAction* Action(const char* objectName) const;
    QLabel* StatusPane() const { return m_statusPane; }
    QMdiArea* MdiArea() const { return m_mdiArea; }

    // Shows a document window of the given kind, titled after its document text.
    QMdiSubWindow* AddDocumentWindow(QWidget* view, WindowKind kind, std::int32_t documentText);
    // The kind of the active document window (None without one).
    WindowKind ActiveKind() const;
    // The views of the open document windows of a kind, oldest first.
    QList<QWidget*> Views(WindowKind kind) const;

    // The add commands are offered only to an operator who may change the database.
    void SetModificationAllowed(bool allowed);
    // Fits the menu bar to the kind of the active document window.
    void UpdateMenus();

    // The remembered state: maximized, or the rectangle of the window's frame (title bar and
    // borders included), which comes back unchanged at the next start.
    void ApplyWindowState(const AppSettings& settings);
    void StoreWindowState(AppSettings& settings) const;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void ArrangeIcons();
    void CascadeWindows();
    // The size a document window opens with.
    QSize DocumentSize() const;
    // The width a new document window needs to show its form whole, frame included.
    static int NeededWidth(const QMdiSubWindow& window, const QWidget& view);
    // Gives the window the size that makes its frame the remembered one, once the window
    // manager has put a frame around it.
    void FitToFrame();
    void FrameWaitTick();
    void NoteNormalFrame();

    QMdiArea* m_mdiArea = nullptr;
    QLabel* m_statusPane = nullptr;
    QToolBar* m_toolBar = nullptr;
    QHash<QString, QAction*> m_actions;
    // Every entry of the table with the menus that contain it.
    QList<std::pair<QAction*, unsigned>> m_entries;
    QHash<QWidget*, WindowKind> m_kinds;
    // Numbers the windows of each kind in their titles, as the documents are numbered.
    std::array<int, 3> m_windowCounts{};
    bool m_modificationAllowed = false;
    // The frame of the window shown normally: the one to come back to from maximized.
    QRect m_normalFrame;
    bool m_fitPending = false;
    QTimer m_frameWait;
    int m_frameWaitTicks = 0;
};
