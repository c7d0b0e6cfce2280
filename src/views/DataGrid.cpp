#include "views/DataGrid.h"

#include "views/RecordSource.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The wait cursor while the grid reads rows ahead of what it shows.
class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

constexpr double kPointsPerInch = 72.0;

// Resets the flag that marks the grid's own width changes when the change is over.
class CWidthChange {
public:
    explicit CWidthChange(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~CWidthChange() { m_flag = m_old; }
    CWidthChange(const CWidthChange&) = delete;
    CWidthChange& operator=(const CWidthChange&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

int ColumnWidthToPixels(float width, int dotsPerInch)
{
    if (!std::isfinite(width) || width <= 0 || dotsPerInch <= 0)
        return 0;
    const double pixels = std::round(width * dotsPerInch / kPointsPerInch);
    // A damaged record must not ask for a column wider than any screen.
    constexpr double kWidestColumn = 100000;
    return static_cast<int>(std::min(pixels, kWidestColumn));
}

float PixelsToColumnWidth(int pixels, int dotsPerInch)
{
    if (pixels <= 0 || dotsPerInch <= 0)
        return 0;
    return static_cast<float>(pixels * kPointsPerInch / dotsPerInch);
}

CDataGrid::CDataGrid(QWidget* parent) : QWidget(parent)
{
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("captionLabel"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::StyledPanel);
    m_caption->hide();
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("gridTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting would read every row first; the rows come in the order of their query.
    m_table->setSortingEnabled(false);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setHighlightSections(false);
    // Rows of one height are placed without measuring any row. Row numbers are not shown: the
    // current row is highlighted, and numbers would widen the margin as batches are read.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->verticalHeader()->hide();
    // Tab goes on to the next control of the window; the arrow keys move between cells.
    m_table->setTabKeyNavigation(false);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (m_settingWidths)
            return;
        m_operatorSized.insert(column);
        emit columnResized(column);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_table, 1);
    setFocusProxy(m_table);
}

void CDataGrid::SetSource(CRecordSource* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    {
        CWidthChange change(m_settingWidths);
        m_table->setModel(source);
        RemoveColumnsOfSource();
    }
    if (!source)
        return;
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &CDataGrid::BeforeReset);
    connect(source, &QAbstractItemModel::modelReset, this, &CDataGrid::AfterReset);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (current.row() != previous.row())
                    emit currentRowChanged(current.row());
            });
    if (source->rowCount() > 0)
        SetCurrentRow(0);
}

void CDataGrid::SetCaption(const QString& caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    m_table->setAccessibleName(caption);
}

QString CDataGrid::Caption() const
{
    return m_caption->text();
}

void CDataGrid::RemoveColumn(int column)
{
    if (!m_source || column < 0 || column >= m_source->columnCount())
        return;
    m_removedColumns.append(column);
    CWidthChange change(m_settingWidths);
    m_source->removeColumns(column, 1);
}

void CDataGrid::RemoveColumnsOfSource()
{
    if (!m_source)
        return;
    for (int column : std::as_const(m_removedColumns))
        if (column < m_source->columnCount())
            m_source->removeColumns(column, 1);
}

void CDataGrid::SetColumnWidth(int column, float width)
{
    if (!m_source || column < 0 || column >= m_source->columnCount())
        return;
    CWidthChange change(m_settingWidths);
    m_table->setColumnWidth(column, ColumnWidthToPixels(width, m_table->logicalDpiX()));
}

float CDataGrid::ColumnWidth(int column) const
{
    return PixelsToColumnWidth(m_table->columnWidth(column), m_table->logicalDpiX());
}

bool CDataGrid::GrowColumnToFit(int column)
{
    if (!m_source || column < 0 || column >= m_source->columnCount() || m_operatorSized.contains(column))
        return false;
    // Public on the base class only.
    const QAbstractItemView* view = m_table;
    const int needed = std::max(view->sizeHintForColumn(column), m_table->horizontalHeader()->sectionSizeHint(column));
    if (needed <= m_table->columnWidth(column))
        return false;
    CWidthChange change(m_settingWidths);
    m_table->setColumnWidth(column, needed);
    return true;
}

int CDataGrid::CurrentRow() const
{
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool CDataGrid::FetchUpTo(int row)
{
    if (!m_source)
        return false;
    if (m_source->rowCount() <= row && m_source->canFetchMore()) {
        // Reading far ahead can take seconds on a large table.
        const CWaitCursor wait;
        while (m_source->rowCount() <= row && m_source->canFetchMore())
            m_source->fetchMore();
    }
    return row < m_source->rowCount();
}

void CDataGrid::SetCurrentRow(int row)
{
    if (!m_source || row < 0)
        return;
    if (!FetchUpTo(row))
        row = m_source->rowCount() - 1;
    if (row < 0)
        return;
    const int column = std::max(m_table->currentIndex().column(), 0);
    const QModelIndex index = m_source->index(row, std::min(column, m_source->columnCount() - 1));
    m_table->setCurrentIndex(index);
    m_table->scrollTo(index);
}

void CDataGrid::MoveToLastRow()
{
    if (!m_source)
        return;
    if (m_source->canFetchMore()) {
        const CWaitCursor wait;
        while (m_source->canFetchMore())
            m_source->fetchMore();
    }
    SetCurrentRow(m_source->rowCount() - 1);
}

void CDataGrid::SetEditInPlace(bool on)
{
    m_table->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void CDataGrid::BeforeReset()
{
    m_keptRow = CurrentRow();
    m_settingWidths = true;
}

void CDataGrid::AfterReset()
{
    RemoveColumnsOfSource();
    m_settingWidths = false;
    // A fresh read starts on its first row, as an opened record set does; a new read of the
    // same rows stays where the operator was.
    SetCurrentRow(std::max(m_keptRow, 0));
    m_keptRow = -1;
}
