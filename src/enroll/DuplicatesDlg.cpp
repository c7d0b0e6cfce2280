#include "enroll/DuplicatesDlg.h"

#include "app/DialogUnits.h"
#include "app/TextIds.h"
#include "db/MatchList.h"
#include "enroll/QualityTexts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace {

using namespace TextId;

// Rectangles in dialog units; the list fills the space above the buttons.
constexpr QRect kTextRect = {7, 7, 346, 131};
constexpr ControlEntry kControls[] = {
    {ControlKind::Button, "copyButton", kCopyAllFingerprintDuplicatesToClipboard, {7, 145, 180, 14}},
    {ControlKind::DefaultButton, "okButton", kOK, {303, 145, 50, 14}},
};
constexpr DialogLayout kLayout = {kFingerprintDuplicatesFound, {360, 166}, kControls};

} // namespace

CDuplicatesDlg::CDuplicatesDlg(const MatchList& list, std::int32_t matchingThreshold, QWidget* parent)
    : QDialog(parent)
{
    m_controls = BuildDialog(*this, kLayout);
    // The list is read-only text the operator can select from; the table has no such kind.
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("duplicatesText"));
    text->setAccessibleName(windowTitle());
    // It spans the dialog as widened for longer texts, and turns with it right to left.
    const QRect place = CDialogUnits(font()).ToPixels(kTextRect);
    const int left = WidenedForTexts(*this, place.x());
    text->setGeometry(left, place.y(), WidenedForTexts(*this, place.x() + place.width()) - left, place.height());
    PlaceForLayoutDirection(*this, {text});
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(DuplicatesText(list, matchingThreshold));
    m_controls.Add(text);
    QWidget::setTabOrder(text, m_controls.Get<QPushButton>("copyButton"));
    text->setFocus();
    connect(m_controls.Get<QPushButton>("copyButton"), &QPushButton::clicked, this, &CDuplicatesDlg::CopyAll);
}

QString CDuplicatesDlg::Text() const
{
    return m_controls.Get<QPlainTextEdit>("duplicatesText")->toPlainText();
}

void CDuplicatesDlg::CopyAll()
{
    auto* text = m_controls.Get<QPlainTextEdit>("duplicatesText");
    const QTextCursor kept = text->textCursor();
    text->selectAll();
    text->copy();
    text->setTextCursor(kept);
    text->ensureCursorVisible();
}
