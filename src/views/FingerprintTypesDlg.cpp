#include "views/FingerprintTypesDlg.h"

#include "app/AppContext.h"
#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/TextIds.h"
#include "db/DatabaseSchema.h"
#include "db/FingerprintDatabase.h"
#include "views/DataGrid.h"
#include "views/RecordSource.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

using namespace TextId;

// One grid of the dialog: the table it shows and edits, by its code column.
struct TypesGrid {
    const char* objectName;
    // In code order, as the lists of hands and fingers show the rows on every engine.
    const char* text;
    std::int32_t caption;
    const char* table;
    const char* keyColumn;
    QRect rect; // dialog units
};

constexpr TypesGrid kGrids[] = {
    {"fingersGrid", "select * from Fingers order by FINGER", kFingers, "FINGERS", "FINGER", {7, 7, 150, 98}},
    {"handsGrid", "select * from Hands order by HAND", kHands, "HANDS", "HAND", {164, 7, 150, 98}},
};

constexpr ControlEntry kControls[] = {
    {ControlKind::DefaultButton, "okButton", kOK, {264, 112, 50, 14}},
};

constexpr DialogLayout kLayout = {kFingerprintsTypes, {321, 133}, kControls};

// The description edits of the grids: at most the column's width, and an emptied description is
// stored as a single space, as every text of the database is.
class CCodeTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setMaxLength(kCodeTextWidth);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (edit != nullptr && edit->text().isEmpty()) {
            model->setData(index, QStringLiteral(" "));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

CFingerprintTypesDlg::CFingerprintTypesDlg(CAppContext& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    m_controls = BuildDialog(*this, kLayout);
    m_editable = m_app.modificationAllowed && !m_app.database.IsReadOnly();
    m_fingersGrid = AddGrid(0);
    m_handsGrid = AddGrid(1);
    // The grids come first in the tab order, as on the form.
    QWidget::setTabOrder(m_fingersGrid, m_handsGrid);
    QWidget::setTabOrder(m_handsGrid, m_controls.Find(QStringLiteral("okButton")));
}

CDataGrid* CFingerprintTypesDlg::AddGrid(int index)
{
    const TypesGrid& entry = kGrids[index];
    auto* grid = new CDataGrid(this);
    grid->setObjectName(QString::fromLatin1(entry.objectName));
    grid->setGeometry(CDialogUnits(font()).ToPixels(entry.rect));
    grid->SetCaption(LangText(entry.caption));
    grid->Table()->horizontalHeader()->setStretchLastSection(true);

    // Before the rows come, so that the first current cell is selected as a cell, not a row.
    grid->SetEditInPlace(m_editable);
    auto* source = new CRecordSource(grid);
    if (source->Open(m_app.database.Connection(), m_app.database.Engine(), QString::fromLatin1(entry.text))) {
        if (m_editable)
            source->SetEditable(QString::fromLatin1(entry.table), QString::fromLatin1(entry.keyColumn));
        grid->SetSource(source);
    }
    if (m_editable) {
        grid->Table()->setItemDelegate(new CCodeTextDelegate(grid));
        // The source reports a changed cell only once the database has taken the new text.
        connect(source, &QAbstractItemModel::dataChanged, this, [this] { m_edited = true; });
    }
    return grid;
}

void RunFingerprintTypes(QWidget* owner, CAppContext& app)
{
    CFingerprintTypesDlg dialog(app, owner);
    dialog.exec();
    if (!dialog.Edited())
        return;
    if (app.refreshEventViews)
        app.refreshEventViews();
    if (app.refreshManagerViews)
        app.refreshManagerViews();
}
