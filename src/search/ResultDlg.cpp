#include "search/ResultDlg.h"

#include "app/DialogTable.h"
#include "app/DialogUnits.h"
#include "app/TextIds.h"
#include "search/TonePlayer.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

constexpr std::int32_t kFailureNote = 15;
constexpr std::int32_t kFailureToneMs = 300;
constexpr int kBlinkMs = 800;
constexpr int kFontPoints = 28;
// Margin kept on each side of a line wider than the designed window, in dialog units.
constexpr int kSideMarginUnits = 4;

const QColor kFailureColour(255, 0, 0);
const QColor kSuccessColour(0, 255, 0);

// The label covers the whole window; the hidden button's bottom edge marks one line of text.
constexpr ControlEntry kControls[] = {
    {ControlKind::Label, "resultText", 0, QRect(0, 0, 90, 20)},
    {ControlKind::Button, "hiddenButton", TextId::kOK, QRect(15, 0, 35, 10)},
};

constexpr DialogLayout kDialog{TextId::kResult, QSize(90, 10), kControls};

// Large and heavy, to be read from across the room. Where the designed family is missing the
// heaviest weight of the fallback family keeps the look.
QFont ResultFont()
{
    QFont font(QStringLiteral("Arial Black"), kFontPoints);
    font.setWeight(QFont::Black);
    return font;
}

// The announcement in the other blink phase.
ResultMode Negated(ResultMode mode)
{
    const auto value = static_cast<std::int32_t>(mode);
    // The one value without a positive twin keeps its value instead of overflowing.
    return value == std::numeric_limits<std::int32_t>::min() ? mode : static_cast<ResultMode>(-value);
}

// The mode in either blink phase.
bool Is(ResultMode mode, ResultMode announcement)
{
    return mode == announcement || mode == Negated(announcement);
}

} // namespace

CResultDlg::CResultDlg(ITonePlayer& tone, QWidget* parent) : QDialog(parent), m_tone(tone)
{
    setObjectName(QStringLiteral("resultDialog"));
    // The dialog units of the layout are those of the large font.
    setFont(ResultFont());
    const CDialogControls controls = BuildDialog(*this, kDialog);
    // The caption names the product rather than the language file's "Result".
    setWindowTitle(QStringLiteral("Lorvane"));
    m_label = controls.Get<QLabel>("resultText");
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label->setWordWrap(false);
    m_label->setAutoFillBackground(true);
    m_label->installEventFilter(this);
    m_hiddenButton = controls.Get<QPushButton>("hiddenButton");
    m_hiddenButton->hide();
    connect(m_hiddenButton, &QPushButton::clicked, this, &CResultDlg::Confirm);
    // The window itself takes the focus when it opens (its only visible control, the label, takes
    // none), so the operator's next key answers it.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);

    m_blink = new QTimer(this);
    m_blink->setObjectName(QStringLiteral("blinkTimer"));
    m_blink->setInterval(kBlinkMs);
    m_blink->setTimerType(Qt::PreciseTimer);
    connect(m_blink, &QTimer::timeout, this, &CResultDlg::Tick);
}

void CResultDlg::SetParameters(const QString& text, ResultMode mode, const std::uint32_t* counter)
{
    m_text = text;
    m_mode = mode;
    m_counter = counter;
    m_counterValue = counter != nullptr ? *counter : 0;

    m_label->setText(text);
    QString spoken = text;
    spoken.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_label->setAccessibleName(spoken);
    setAccessibleDescription(spoken);
    FitToText();
    PaintPhase();
    if (m_mode == ResultMode::Failure)
        m_tone.PlayTone(kFailureNote, kFailureToneMs);
}

void CResultDlg::Confirm()
{
    accept();
}

void CResultDlg::done(int result)
{
    m_blink->stop();
    QDialog::done(result);
}

// Two lines show for a success, one for anything else: the window ends at the label's bottom or
// at the hidden button's. A line wider than the designed width widens the window rather than
// being cut at both ends.
void CResultDlg::FitToText()
{
    const bool twoLines = Is(m_mode, ResultMode::Success);
    const QWidget& lastShown = twoLines ? static_cast<QWidget&>(*m_label) : *m_hiddenButton;
    const int height = lastShown.y() + lastShown.height();

    const CDialogUnits units(font());
    const QFontMetrics metrics(font());
    // The height left over by the lines shown goes half above them, so they sit in the middle of
    // the coloured band instead of touching its top.
    const int spare = height - (twoLines ? 2 : 1) * metrics.lineSpacing();
    m_label->setContentsMargins(0, std::max(0, spare / 2), 0, 0);
    int width = units.ToPixelsX(kDialog.size.width());
    for (const QString& line : m_text.split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line) + 2 * units.ToPixelsX(kSideMarginUnits));
    if (const QScreen* shown = screen())
        width = std::min(width, shown->availableGeometry().width());
    m_label->resize(width, m_label->height());
    setFixedSize(width, height);
}

void CResultDlg::PaintPhase()
{
    QPalette palette;
    if (m_mode == ResultMode::Failure)
        palette.setColor(QPalette::Window, kFailureColour);
    else if (Is(m_mode, ResultMode::Success))
        palette.setColor(QPalette::Window, kSuccessColour);
    else
        palette = this->palette();
    m_label->setPalette(palette);
}

void CResultDlg::Tick()
{
    if (m_counter != nullptr && *m_counter != m_counterValue) {
        Confirm();
        return;
    }
    m_mode = Negated(m_mode);
    if (Is(m_mode, ResultMode::Failure)) {
        PaintPhase();
        // Painted now, so the red shows while the beep sounds rather than after it.
        m_label->repaint();
    }
    if (m_mode == ResultMode::Failure)
        m_tone.PlayTone(kFailureNote, kFailureToneMs);
}

void CResultDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_blink->start();
}

bool CResultDlg::Closes(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
        return true;
    case QEvent::InputMethod:
        return !static_cast<const QInputMethodEvent&>(event).commitString().isEmpty();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<const QMouseEvent&>(event).button();
        return button == Qt::LeftButton || button == Qt::RightButton;
    }
    default:
        return false;
    }
}

bool CResultDlg::event(QEvent* event)
{
    // Every key is the operator's answer, including those the program has shortcuts for.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (Closes(*event)) {
        Confirm();
        return true;
    }
    return QDialog::event(event);
}

bool CResultDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && Closes(*event)) {
        Confirm();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowResult(QWidget* owner, ITonePlayer& tone, const QString& text, ResultMode mode,
                const std::uint32_t* counter)
{
    CResultDlg result(tone, owner);
    result.SetParameters(text, mode, counter);
    result.exec();
}
