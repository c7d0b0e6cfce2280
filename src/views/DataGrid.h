#pragma once

#include <QList>
#include <QSet>
#include <QWidget>

class CRecordSource;
class QLabel;
class QTableView;

// Column widths are kept in points (1/72 inch), the unit of the column width records, so a
// record written on one screen gives the same physical widths on another.
int ColumnWidthToPixels(float width, int dotsPerInch);
float PixelsToColumnWidth(int pixels, int dotsPerInch);

// A grid over a record source, with its caption above. It follows the source's current row,
// keeps that row (by position) when the source reads its rows again, reports row changes and
// the operator's column resizes, drops columns and, when asked, lets cells be edited in place.
class CDataGrid : public QWidget {
    Q_OBJECT
public:
    explicit CDataGrid(QWidget* parent = nullptr);

    // The grid does not own the source.
    void SetSource(CRecordSource* source);
    CRecordSource* Source() const { return m_source; }

    void SetCaption(const QString& caption);
    QString Caption() const;

    // Drops a column of the shown ones, now and after every new read of the rows; later indices
    // move down by one.
    void RemoveColumn(int column);

    // Widths in the records' unit (points); columns the grid does not have are ignored.
    void SetColumnWidth(int column, float width);
    float ColumnWidth(int column) const;
    // Widens a column whose caption or shown cells do not fit, unless the operator has sized
    // it; true when it grew.
    bool GrowColumnToFit(int column);

    // -1 when no row is current. Making a row current reads the batches up to it.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // Reads every remaining batch and makes the last row current.
    void MoveToLastRow();

    // Lets the operator type into cells; the source must be editable to take the new values.
    void SetEditInPlace(bool on);

    QTableView* Table() const { return m_table; }

signals:
    void currentRowChanged(int row);
    // After the operator changed a column's width (not after SetColumnWidth).
    void columnResized(int column);

private:
    void BeforeReset();
    void AfterReset();
    void RemoveColumnsOfSource();
    bool FetchUpTo(int row);

    QLabel* m_caption = nullptr;
    QTableView* m_table = nullptr;
    CRecordSource* m_source = nullptr;
    QList<int> m_removedColumns;
    QSet<int> m_operatorSized;
    int m_keptRow = -1;
    bool m_settingWidths = false;
};
