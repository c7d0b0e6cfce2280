#include "shell/MainFrame.h"

#include "app/DialogTable.h"
#include "app/LangText.h"
#include "app/TextIds.h"
#include "shell/WindowPlace.h"
#include "match/MatchFeatures.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

const QString kMainTitle = QStringLiteral("Lorvane " LORVANE_VERSION);
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 720;
constexpr QSize kSmallestArea(640, 480);
constexpr qreal kWindowShare = 0.75;
constexpr int kCascadeStep = 28;
constexpr int kCascadeSteps = 8;
// A document window smaller than this shows too little of its grids to work in.
constexpr QSize kSmallestDocument(320, 240);
// How long the window manager may take to frame the main window, polled at this interval; a
// window manager that draws no frame never reports one.
constexpr int kFrameWaitInterval = 25;
constexpr int kFrameWaitTicks = 120;

// The toolbar's buttons by action; null for a gap.
constexpr const char* kToolBarButtons[] = {
    "fingerprintDatabaseAction", "eventViewerAction", nullptr,
    "verificationAction",        "identificationAction", nullptr,
    "aboutAction",
};

// A document text is the framework's newline-separated list: window title, document name,
// file filter ... The window is titled after the document name and its number.
QString DocumentName(std::int32_t documentText)
{
    const QStringList parts = LangText(documentText).split(QLatin1Char('\n'));
    return parts.size() > 1 ? parts[1] : QString();
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainFrame"));
    // The matches of the dialogs (quality validation, verification) share one working store
    // for the whole run.
    CreateProcessMatchContext();
    setWindowTitle(kMainTitle);
    resize(kDefaultWidth, kDefaultHeight);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setAccessibleName(kMainTitle);
    setCentralWidget(m_mdiArea);

    m_statusPane = new QLabel(this);
    m_statusPane->setObjectName(QStringLiteral("statusPane"));
    m_statusPane->setAccessibleName(LangText(TextId::kStatusBar).remove(QLatin1Char('&')));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->addWidget(m_statusPane, 1);

    BuildMenus();
    BuildToolBar();

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::UpdateMenus);
    connect(Action("exitAction"), &QAction::triggered, this, &QWidget::close);
    connect(Action("cascadeAction"), &QAction::triggered, this, &CMainFrame::CascadeWindows);
    connect(Action("tileAction"), &QAction::triggered, m_mdiArea, &QMdiArea::tileSubWindows);
    connect(Action("arrangeIconsAction"), &QAction::triggered, this, &CMainFrame::ArrangeIcons);
    QAction* toolbar = Action("toolbarAction");
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    connect(toolbar, &QAction::toggled, m_toolBar, &QWidget::setVisible);
    QAction* status = Action("statusBarAction");
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, statusBar(), &QWidget::setVisible);
    Action("printAction")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_frameWait.setInterval(kFrameWaitInterval);
    connect(&m_frameWait, &QTimer::timeout, this, &CMainFrame::FrameWaitTick);
    UpdateMenus();
}

CMainFrame::~CMainFrame()
{
    // The document windows are destroyed with the widget after this frame's members are gone;
    // nothing may keep the menus up to date by then.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    FreeProcessMatchContext();
    for (QWidget* view : m_kinds.keys())
        disconnect(view, nullptr, this, nullptr);
}

void CMainFrame::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    QMenu* popup = nullptr;
    QMenu* submenu = nullptr;
    for (const MenuItem& item : MainMenuTable()) {
        QAction* action = nullptr;
        const QString text = item.text != 0 ? LangText(item.text) : QString();
        switch (item.entry) {
        case MenuEntry::Popup:
            popup = menuBar()->addMenu(text);
            popup->setObjectName(QString::fromLatin1(item.objectName));
            action = popup->menuAction();
            break;
        case MenuEntry::Action:
            action = popup->addAction(text);
            break;
        case MenuEntry::Separator:
            action = popup->addSeparator();
            break;
        case MenuEntry::Submenu:
            submenu = popup->addMenu(text);
            submenu->setObjectName(QString::fromLatin1(item.objectName));
            action = submenu->menuAction();
            break;
        case MenuEntry::SubmenuAction:
            action = submenu->addAction(text);
            break;
        }
        if (item.objectName != nullptr) {
            action->setObjectName(QString::fromLatin1(item.objectName));
            m_actions.insert(action->objectName(), action);
        }
        m_entries.append({action, item.menus});
    }
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = addToolBar(LangText(TextId::kToolbar).remove(QLatin1Char('&')));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char* name : kToolBarButtons) {
        if (name == nullptr) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = Action(name);
        m_toolBar->addAction(action);
        QWidget* button = m_toolBar->widgetForAction(action);
        button->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("Action"), QStringLiteral("Button")));
        button->setAccessibleName(PlainControlText(action->text()));
    }
}

QAction* CMainFrame::Action(const char* objectName) const
{
    return m_actions.value(QString::fromLatin1(objectName));
}

QMdiSubWindow* CMainFrame::AddDocumentWindow(QWidget* view, WindowKind kind, std::int32_t documentText)
{
    QMdiSubWindow* window = m_mdiArea->addSubWindow(view);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(DocumentName(documentText) + QString::number(++m_windowCounts[static_cast<std::size_t>(kind)]));
    // New windows take most of the area, each a step down and right from the one before, and
    // at least the width their form needs (longer texts widen it) as far as the area allows.
    const QSize area = m_mdiArea->viewport()->size().expandedTo(kSmallestArea);
    window->resize(DocumentSize().expandedTo(QSize(NeededWidth(*window, *view), 0)).boundedTo(area));
    const int steps = int(m_mdiArea->subWindowList().size() - 1) % kCascadeSteps;
    window->move(steps * kCascadeStep, steps * kCascadeStep);
    m_kinds.insert(view, kind);
    connect(view, &QObject::destroyed, this, [this, view] {
        m_kinds.remove(view);
        UpdateMenus();
    });
    window->show();
    m_mdiArea->setActiveSubWindow(window);
    UpdateMenus();
    return window;
}

WindowKind CMainFrame::ActiveKind() const
{
    // The current window stays while the program is not the active application.
    const QMdiSubWindow* active = m_mdiArea->currentSubWindow();
    return active != nullptr ? m_kinds.value(active->widget(), WindowKind::None) : WindowKind::None;
}

QList<QWidget*> CMainFrame::Views(WindowKind kind) const
{
    QList<QWidget*> views;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (m_kinds.value(window->widget(), WindowKind::None) == kind)
            views.append(window->widget());
    return views;
}

void CMainFrame::SetModificationAllowed(bool allowed)
{
    m_modificationAllowed = allowed;
    UpdateMenus();
}

void CMainFrame::UpdateMenus()
{
    const WindowKind kind = ActiveKind();
    const unsigned menu = MenuOf(kind);
    for (const auto& [action, menus] : m_entries)
        action->setVisible((menus & menu) != 0);
    const bool mayAdd = kind == WindowKind::Manager && m_modificationAllowed;
    Action("addFingerprintsMenu")->setEnabled(mayAdd);
    // Printing prints the active event viewer's events.
    for (const char* name : {"printAction", "printPreviewAction", "printSetupAction"})
        Action(name)->setEnabled(kind == WindowKind::EventViewer);
    // Writing a template out changes nothing: a read-only run may do it.
    Action("exportTemplateAction")->setEnabled(kind == WindowKind::Manager);
    for (const char* name :
         {"addSingleFingerAction", "addLeftHandAction", "addRightHandAction", "addBothHandsAction", "importTemplateAction"})
        Action(name)->setEnabled(mayAdd);
    // Choosing another data source or rewriting templates from an old database are changes the
    // modification password guards, as the Add commands are: a read-only run may do neither.
    for (const char* name : {"databaseLocationAction", "importDatabaseAction"})
        Action(name)->setEnabled(m_modificationAllowed);
}

int CMainFrame::NeededWidth(const QMdiSubWindow& window, const QWidget& view)
{
    const auto* scrolled = qobject_cast<const QScrollArea*>(&view);
    if (scrolled == nullptr || scrolled->widget() == nullptr)
        return 0;
    const int frame = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    return scrolled->widget()->minimumWidth() + 2 * (frame + scrolled->frameWidth());
}

QSize CMainFrame::DocumentSize() const
{
    return m_mdiArea->viewport()->size().expandedTo(kSmallestArea) * kWindowShare;
}

void CMainFrame::CascadeWindows()
{
    // Each window a step down and right from the one behind it, the active one in front. A
    // window keeps its size, unless it is too small to work in: then it gets the size windows
    // open with.
    const QSize area = m_mdiArea->viewport()->size();
    int step = 0;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isMinimized())
            continue;
        if (window->isMaximized())
            window->showNormal();
        const QPoint place(step * kCascadeStep, step * kCascadeStep);
        QSize size = window->size();
        if (size.width() < kSmallestDocument.width() || size.height() < kSmallestDocument.height())
            size = DocumentSize();
        // Inside the area where it fits, as far as a usable size allows.
        size = size.boundedTo(QSize(area.width() - place.x(), area.height() - place.y())).expandedTo(kSmallestDocument);
        window->setGeometry(QRect(place, size));
        step = (step + 1) % kCascadeSteps;
    }
}

void CMainFrame::ArrangeIcons()
{
    // Minimized windows are lined up along the bottom of the area, left to right.
    int left = 0;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        window->move(left, m_mdiArea->viewport()->height() - window->height());
        left += window->width();
    }
}

void CMainFrame::ApplyWindowState(const AppSettings& settings)
{
    const WindowRect& rect = settings.mainWindowRect;
    if (rect.right > rect.left && rect.bottom > rect.top) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QRect stored(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
        m_normalFrame = VisibleWindowPlace(stored, screens, primary != nullptr ? primary->availableGeometry() : QRect());
        // Moved before the window exists, the window is placed by its frame, as the rectangle
        // was taken. The frame's own size is known only once the window manager has framed the
        // window: until then the window has the whole size.
        move(m_normalFrame.topLeft());
        resize(m_normalFrame.size());
        m_fitPending = true;
    }
    if (settings.mainWindowMaximized)
        showMaximized();
    else
        showNormal();
    FitToFrame();
    // The frame is also what is remembered of a window placed by the window manager.
    m_frameWaitTicks = 0;
    m_frameWait.start();
}

void CMainFrame::FitToFrame()
{
    if (!m_fitPending || windowState() != Qt::WindowNoState || windowHandle() == nullptr)
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    m_fitPending = false;
    resize(m_normalFrame.size().shrunkBy(frame));
}

void CMainFrame::FrameWaitTick()
{
    NoteNormalFrame();
    const bool framed = windowHandle() != nullptr && !windowHandle()->frameMargins().isNull();
    if (!framed && ++m_frameWaitTicks < kFrameWaitTicks)
        return;
    m_frameWait.stop();
    // No frame came: the window is its own frame.
    if (m_fitPending && windowState() == Qt::WindowNoState) {
        m_fitPending = false;
        NoteNormalFrame();
    }
}

void CMainFrame::NoteNormalFrame()
{
    FitToFrame();
    if (!m_fitPending && windowState() == Qt::WindowNoState && isVisible())
        m_normalFrame = frameGeometry();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    NoteNormalFrame();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    NoteNormalFrame();
}

void CMainFrame::StoreWindowState(AppSettings& settings) const
{
    settings.mainWindowMaximized = isMaximized();
    // A maximized window keeps the rectangle it comes back to; so does one whose frame has not
    // come yet.
    const bool normal = windowState() == Qt::WindowNoState && isVisible() && !m_fitPending;
    const QRect frame = normal ? frameGeometry() : m_normalFrame;
    if (!frame.isValid())
        return;
    settings.mainWindowRect = WindowRect{frame.left(), frame.top(), frame.left() + frame.width(),
                                         frame.top() + frame.height()};
}
