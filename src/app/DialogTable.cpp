#include "app/DialogTable.h"

#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QFontMetrics>

#include <algorithm>
#include <map>

namespace {

QWidget* CreateControl(QWidget& parent, const ControlEntry& entry, const QString& text)
{
    switch (entry.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(text, &parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(text.contains(QLatin1Char('\n')));
        return label;
    }
    case ControlKind::Group:
        return new QGroupBox(text, &parent);
    case ControlKind::Edit:
        return new QLineEdit(&parent);
    case ControlKind::PasswordEdit: {
        auto* edit = new QLineEdit(&parent);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
        auto* button = new QPushButton(text, &parent);
        button->setAutoDefault(false);
        button->setDefault(entry.kind == ControlKind::DefaultButton);
        return button;
    }
    case ControlKind::MultiLineEdit:
        return new QPlainTextEdit(&parent);
    case ControlKind::CheckBox:
        return new QCheckBox(text, &parent);
    case ControlKind::PushCheckBox: {
        auto* button = new QPushButton(text, &parent);
        button->setCheckable(true);
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::Radio:
        return new QRadioButton(text, &parent);
    case ControlKind::DropList:
        return new QComboBox(&parent);
    case ControlKind::ComboEdit: {
        auto* combo = new QComboBox(&parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    case ControlKind::PersonChooser:
        return new CPersonCombo(&parent);
    case ControlKind::Slider: {
        auto* slider = new QSlider(Qt::Horizontal, &parent);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
        slider->setPageStep(1);
        return slider;
    }
    case ControlKind::ListBox:
        return new QListWidget(&parent);
    case ControlKind::Picture: {
        auto* frame = new QFrame(&parent);
        frame->setFrameShape(QFrame::Box);
        return frame;
    }
    case ControlKind::DatePicker: {
        auto* date = new QDateEdit(&parent);
        date->setCalendarPopup(true);
        return date;
    }
    }
    return nullptr;
}

} // namespace

QString PlainControlText(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            // "&&" is a shown ampersand.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                plain += text[++i];
            continue;
        }
        plain += c == QLatin1Char('\n') ? QLatin1Char(' ') : c;
    }
    return plain.simplified();
}

void SetControlText(QAbstractButton& control, const QString& text)
{
    control.setText(text);
    control.setAccessibleName(PlainControlText(text));
}

void SetControlText(QLabel& control, const QString& text)
{
    control.setText(text);
    control.setAccessibleName(PlainControlText(text));
}

void OnSliderSettled(QSlider& slider, std::function<void()> apply)
{
    QObject::connect(&slider, &QSlider::sliderReleased, &slider, apply);
    QObject::connect(&slider, &QSlider::valueChanged, &slider, [&slider, apply] {
        if (!slider.isSliderDown())
            apply();
    });
}

void ShowSliderPositions(QSlider& first, int firstPosition, QSlider& second, int secondPosition)
{
    const QSignalBlocker quietFirst(&first);
    const QSignalBlocker quietSecond(&second);
    first.setValue(firstPosition);
    second.setValue(secondPosition);
}

void AddControls(QWidget& parent, std::span<const ControlEntry> controls, CDialogControls& into)
{
    const CDialogUnits units(parent.font());
    QButtonGroup* radios = nullptr;
    QList<std::pair<QLabel*, const char*>> buddies;
    QWidget* previous = nullptr;
    for (const ControlEntry& entry : controls) {
        const QString text = entry.text != 0 ? LangText(entry.text) : QString();
        QWidget* control = CreateControl(parent, entry, text);
        control->setObjectName(QString::fromLatin1(entry.objectName));
        control->setGeometry(units.ToPixels(entry.rect));
        if (!text.isEmpty())
            control->setAccessibleName(PlainControlText(text));
        if (entry.kind == ControlKind::Radio) {
            if (radios == nullptr)
                radios = new QButtonGroup(&parent);
            radios->addButton(static_cast<QRadioButton*>(control));
        } else {
            radios = nullptr;
        }
        if (entry.kind == ControlKind::Label && entry.buddy != nullptr)
            buddies.append({static_cast<QLabel*>(control), entry.buddy});
        // Groups and labels take no focus; the rest follow the table in tab order.
        if (control->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
        // A group box drawn after its contents would hide them: frames go to the back.
        if (entry.kind == ControlKind::Group)
            control->lower();
        into.Add(control);
    }
    for (const auto& [label, buddyName] : buddies) {
        QWidget* buddy = into.Find(QString::fromLatin1(buddyName));
        if (buddy == nullptr)
            continue;
        label->setBuddy(buddy);
        if (buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(PlainControlText(label->text()));
    }
    if (auto* dialog = qobject_cast<QDialog*>(&parent)) {
        if (auto* ok = into.Get<QPushButton>("okButton"))
            QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        if (auto* cancel = into.Get<QPushButton>("cancelButton"))
            QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    }
}

namespace {

// What a push button keeps around its text before the text is cut: its frame on either side.
constexpr int kButtonTextPadding = 6;
// The dynamic property of a widened dialog: QSize(needed, given), the widening as a fraction.
constexpr const char* kWideningProperty = "lorvaneTextWidening";

int Widen(int pixels, int needed, int given) { return (pixels * needed + given - 1) / given; }

// A translation may need up to this many times the width the table gives; beyond that the
// dialog would leave the screen.
constexpr int kMostWidening = 2;

// The width a control needs to show its whole text: the text's longest line, and a button's
// or group's frame or a check box's or radio button's indicator and the gap after it; 0 for a
// control that shows no text of its own.
int TextWidthNeeded(const QWidget& control)
{
    const QFontMetrics metrics(control.font());
    const auto textWidth = [&metrics](const QString& text) {
        return text.isEmpty() ? 0 : metrics.size(Qt::TextShowMnemonic, text).width();
    };
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->pixmap().isNull() ? textWidth(label->text()) : 0;
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return button->text().isEmpty() ? 0 : textWidth(button->text()) + kButtonTextPadding;
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->title().isEmpty() ? 0 : textWidth(group->title()) + kButtonTextPadding;
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    if (button == nullptr || button->text().isEmpty())
        return 0;
    const QStyle* style = control.style();
    const bool radio = qobject_cast<const QRadioButton*>(&control) != nullptr;
    const int indicator = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth);
    const int gap = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing);
    return textWidth(button->text()) + indicator + gap;
}

// Texts longer than the ones the table was drawn for (a wordier language) would be cut: the
// whole dialog then widens by the largest factor one of its controls needs, so every control
// keeps its place relative to the others and every text fits. The texts the tables were
// drawn for fit, and leave the dialog as the table says. Returns whether it widened.
bool WidenControls(QWidget& dialog, const QList<QWidget*>& controls)
{
    // The widening is needed / given, kept as a fraction so that it is exact.
    int needed = 1;
    int given = 1;
    for (const QWidget* control : controls) {
        const int width = control->width();
        const int text = std::min(TextWidthNeeded(*control), width * kMostWidening);
        if (width > 0 && text * given > needed * width) {
            needed = text;
            given = width;
        }
    }
    if (needed <= given)
        return false;
    dialog.setProperty(kWideningProperty, QSize(needed, given));
    const auto widen = [needed, given](int pixels) { return Widen(pixels, needed, given); };
    for (QWidget* control : controls) {
        const QRect place = control->geometry();
        control->setGeometry(widen(place.x()), place.y(), widen(place.right() + 1) - widen(place.x()),
                             place.height());
    }
    return true;
}

void WidenForLongerTexts(QWidget& dialog, const QList<QWidget*>& controls)
{
    if (WidenControls(dialog, controls))
        dialog.setFixedSize(WidenedForTexts(dialog, dialog.width()), dialog.height());
}

// The dynamic property of a window widened in strips: a QVariantList of QPoint(x, width), each
// `width` pixels put in at `x` of the window as it was placed from its table.
constexpr const char* kStripsProperty = "lorvaneTextStrips";

// Where PlaceForLayoutDirection keeps a control's place from the left (a QRect).
constexpr const char* kLeftToRightPlaceProperty = "lorvaneLeftToRightPlace";

} // namespace

int WidenedForTexts(const QWidget& dialog, int pixels)
{
    const QVariant strips = dialog.property(kStripsProperty);
    if (strips.isValid()) {
        int widened = pixels;
        for (const QVariant& strip : strips.toList())
            if (strip.toPoint().x() <= pixels)
                widened += strip.toPoint().y();
        return widened;
    }
    const QSize widening = dialog.property(kWideningProperty).toSize();
    return widening.isValid() && widening.height() > 0 ? Widen(pixels, widening.width(), widening.height()) : pixels;
}

QSize WidenedForTexts(const QWidget& dialog, QSize pixels)
{
    return QSize(WidenedForTexts(dialog, pixels.width()), pixels.height());
}

void MirrorForRightToLeft(const QList<QWidget*>& controls, int width)
{
    for (QWidget* control : controls) {
        const QRect place = control->geometry();
        control->move(width - place.x() - place.width(), place.y());
    }
}

void WidenControlsForTexts(QWidget& window, const QList<QWidget*>& controls)
{
    // A control whose text needs more room gets it as a strip put in at its right edge: what
    // starts there or right of it moves over, what reaches there (its group, the controls
    // aligned with it) widens with it. Only these windows grow, and only by what their
    // texts need; where they fit, nothing moves.
    std::map<int, int> strips;
    for (const QWidget* control : controls) {
        const int width = control->width();
        const int missing = std::min(TextWidthNeeded(*control), width * kMostWidening) - width;
        if (width > 0 && missing > 0) {
            int& strip = strips[control->x() + width];
            strip = std::max(strip, missing);
        }
    }
    if (strips.empty())
        return;
    QVariantList kept;
    for (const auto& [x, width] : strips)
        kept.append(QPoint(x, width));
    window.setProperty(kStripsProperty, kept);
    for (QWidget* control : controls) {
        const QRect place = control->geometry();
        const int left = WidenedForTexts(window, place.x());
        control->setGeometry(left, place.y(), WidenedForTexts(window, place.x() + place.width()) - left, place.height());
    }
}

void PlaceForLayoutDirection(const QWidget& window, const QList<QWidget*>& controls)
{
    for (QWidget* control : controls) {
        if (!control->property(kLeftToRightPlaceProperty).isValid())
            control->setProperty(kLeftToRightPlaceProperty, control->geometry());
        const QRect place = control->property(kLeftToRightPlaceProperty).toRect();
        if (window.isRightToLeft())
            control->setGeometry(QRect(QPoint(window.width() - place.x() - place.width(), place.y()), place.size()));
        else
            control->setGeometry(place);
    }
}

CDialogControls BuildDialog(QWidget& parent, const DialogLayout& layout)
{
    if (layout.caption != 0)
        parent.setWindowTitle(LangText(layout.caption));
    if (!layout.size.isEmpty())
        parent.setFixedSize(CDialogUnits(parent.font()).ToPixels(layout.size));
    CDialogControls controls;
    AddControls(parent, layout.controls, controls);
    if (!layout.size.isEmpty())
        WidenForLongerTexts(parent, controls.All());
    if (!layout.size.isEmpty())
        PlaceForLayoutDirection(parent, controls.All());
    return controls;
}
