// The result window: what each mode looks like and sounds like, the blinking of a failure with
// its beeps, and every way the window closes.

#include "FindControl.h"
#include "ModalDialogs.h"
#include "ScriptedServices.h"
#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/TextIds.h"
#include "search/ResultDlg.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <limits>

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const std::pair<std::int32_t, std::int32_t> kFailureTone{15, 300};

// The colour the label paints behind its text, read from what it draws (its top left corner
// never holds text).
QColor PaintedBackground(const CResultDlg& dialog)
{
    return Control<QLabel>(dialog, "resultText")->grab().toImage().pixelColor(1, 1);
}

// The announcement as the window holds it in the blink phase after the first.
ResultMode OtherPhase(ResultMode mode)
{
    return ResultMode{-static_cast<std::int32_t>(mode)};
}

QColor DefaultBackground()
{
    return QWidget().palette().color(QPalette::Window);
}

// One blink tick, as the window's timer gives it.
void Tick(CResultDlg& dialog)
{
    QMetaObject::invokeMethod(Control<QTimer>(dialog, "blinkTimer"), "timeout", Qt::DirectConnection);
}

// Records each tone with what the window showed while it sounded.
class CWatchingTonePlayer final : public ITonePlayer {
public:
    struct Heard {
        ResultMode mode;
        bool visible;
        QColor background;
        qint64 atMs;
    };
    void Watch(const CResultDlg* dialog)
    {
        m_dialog = dialog;
        m_clock.start();
    }
    void PlayTone(std::int32_t note, std::int32_t milliseconds) override
    {
        recorder.PlayTone(note, milliseconds);
        heard.append({m_dialog->Mode(), m_dialog->isVisible(), PaintedBackground(*m_dialog), m_clock.elapsed()});
    }
    CRecordingTonePlayer recorder;
    QList<Heard> heard;

private:
    const CResultDlg* m_dialog = nullptr;
    QElapsedTimer m_clock;
};

} // namespace

class ResultDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitLangText(QString()); }
    void modes_data();
    void modes();
    void failureBeepsOnEveryRedPhase();
    void blinkFlipsOnlyTheSign();
    void movedCounterClosesAtTheNextTick();
    void closes_data();
    void closes();
    void shownModallyWithFocus();
};

void ResultDlgTest::modes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ResultMode>("mode");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<int>("tones");

    const QString confirmed = LangText(TextId::kIdentityConfirmed) + QStringLiteral("\nMaximilian Oberhuber");
    QTest::newRow("failure") << LangText(TextId::kVerificationFailed) << ResultMode::Failure << 1 << kRed
                             << 1;
    QTest::newRow("long failure") << LangText(TextId::kUnregisteredFingerprint) << ResultMode::Failure << 1
                                  << kRed << 1;
    QTest::newRow("success") << confirmed << ResultMode::Success << 2 << kGreen << 0;
    QTest::newRow("success, other phase") << confirmed << OtherPhase(ResultMode::Success) << 2 << kGreen << 0;
    QTest::newRow("wide success") << LangText(TextId::kPersonFound) + QStringLiteral("\nWWWWWWWWWWWWWWW")
                                  << ResultMode::Success << 2 << kGreen << 0;
    QTest::newRow("notice") << LangText(TextId::kDuplicatesAreFound) << ResultMode::Notice << 1
                            << DefaultBackground() << 0;
    QTest::newRow("failure, dark phase") << LangText(TextId::kVerificationFailed)
                                         << OtherPhase(ResultMode::Failure) << 1 << DefaultBackground() << 0;
    QTest::newRow("unknown mode") << QStringLiteral("Mode zero") << ResultMode{0} << 1 << DefaultBackground()
                                  << 0;
    QTest::newRow("lowest mode") << QStringLiteral("Lowest")
                                 << ResultMode{std::numeric_limits<std::int32_t>::min()} << 1
                                 << DefaultBackground() << 0;
}

// Colour, height and sound of each mode; the text is never cut at the sides, and a screen
// reader reads it as one phrase.
void ResultDlgTest::modes()
{
    QFETCH(QString, text);
    QFETCH(ResultMode, mode);
    QFETCH(int, lines);
    QFETCH(QColor, background);
    QFETCH(int, tones);

    CRecordingTonePlayer tone;
    CResultDlg dialog(tone);
    dialog.SetParameters(text, mode);
    QCOMPARE(tone.Tones().size(), tones);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Lorvane"));
    QCOMPARE(dialog.Text(), text);
    auto* label = Control<QLabel>(dialog, "resultText");
    QCOMPARE(label->text(), text);
    QCOMPARE(label->accessibleName(), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    QCOMPARE(PaintedBackground(dialog), background);

    // The designed heights, in the large font's own units, and what they hold.
    const CDialogUnits units(dialog.font());
    QCOMPARE(dialog.height(), units.ToPixelsY(lines == 2 ? 20 : 10));
    const int lineHeight = QFontMetrics(dialog.font()).lineSpacing();
    QVERIFY(label->contentsMargins().top() + lines * lineHeight <= dialog.height());
    QVERIFY(dialog.height() < (lines + 1) * lineHeight);
    QVERIFY(dialog.width() >= units.ToPixelsX(90));
    for (const QString& line : text.split(QLatin1Char('\n')))
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(line) < label->width(), qPrintable(line));

    // A success stays green through its blinking and never beeps.
    Tick(dialog);
    Tick(dialog);
    if (mode == ResultMode::Success || mode == OtherPhase(ResultMode::Success))
        QCOMPARE(PaintedBackground(dialog), kGreen);
    if (mode != ResultMode::Failure && mode != OtherPhase(ResultMode::Failure))
        QCOMPARE(tone.Tones().size(), 0);
}

// A failure beeps once before it appears and again every 1.6 s, each time in its red phase.
void ResultDlgTest::failureBeepsOnEveryRedPhase()
{
    CWatchingTonePlayer tone;
    CResultDlg dialog(tone);
    tone.Watch(&dialog);
    dialog.SetParameters(LangText(TextId::kVerificationFailed), ResultMode::Failure);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTRY_COMPARE_WITH_TIMEOUT(tone.heard.size(), 2, 5000);
    QCOMPARE(tone.recorder.Tones(), QList({kFailureTone, kFailureTone}));
    QVERIFY(!tone.heard[0].visible);
    QVERIFY(tone.heard[1].visible);
    // Two ticks of 800 ms lie between the two beeps.
    QVERIFY2(tone.heard[1].atMs >= 1550, qPrintable(QString::number(tone.heard[1].atMs)));
    for (const CWatchingTonePlayer::Heard& heard : tone.heard) {
        QCOMPARE(heard.mode, ResultMode::Failure);
        QCOMPARE(heard.background, kRed);
    }
}

// Each tick flips the sign; only the return to 1 beeps and paints red.
void ResultDlgTest::blinkFlipsOnlyTheSign()
{
    CRecordingTonePlayer tone;
    CResultDlg dialog(tone);
    dialog.SetParameters(LangText(TextId::kUnregisteredFingerprint), ResultMode::Failure);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const ResultMode dark = OtherPhase(ResultMode::Failure);
    const struct {
        ResultMode mode;
        QColor background;
        qsizetype tones;
    } phases[] = {{dark, DefaultBackground(), 1},
                  {ResultMode::Failure, kRed, 2},
                  {dark, DefaultBackground(), 2},
                  {ResultMode::Failure, kRed, 3}};
    for (const auto& phase : phases) {
        Tick(dialog);
        QCOMPARE(dialog.Mode(), phase.mode);
        QCOMPARE(PaintedBackground(dialog), phase.background);
        QCOMPARE(tone.Tones().size(), phase.tones);
    }
}

// The window watches the counter from the moment its parameters are given: left alone it stays,
// moved it closes at the next tick of its own timer.
void ResultDlgTest::movedCounterClosesAtTheNextTick()
{
    CRecordingTonePlayer tone;
    std::uint32_t images = 41;
    CResultDlg dialog(tone);
    dialog.SetParameters(LangText(TextId::kDuplicatesAreFound), ResultMode::Notice, &images);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Tick(dialog);
    QVERIFY(dialog.isVisible());

    ++images;
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 2000);
    // The next tick is at most 800 ms away; the rest is room for a busy machine.
    QVERIFY2(clock.elapsed() <= 1200, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!Control<QTimer>(dialog, "blinkTimer")->isActive());
}

void ResultDlgTest::closes_data()
{
    using Act = std::function<void(CResultDlg&)>;
    QTest::addColumn<Act>("act");
    QTest::addColumn<bool>("closes");
    const auto label = [](CResultDlg& d) { return Control<QLabel>(d, "resultText"); };

    QTest::newRow("key") << Act([](CResultDlg& d) { QTest::keyClick(&d, Qt::Key_Space); }) << true;
    QTest::newRow("Escape") << Act([](CResultDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }) << true;
    QTest::newRow("Enter") << Act([](CResultDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }) << true;
    QTest::newRow("shift alone") << Act([](CResultDlg& d) { QTest::keyPress(&d, Qt::Key_Shift); }) << true;
    QTest::newRow("character in the label") << Act([=](CResultDlg& d) { QTest::keyClick(label(d), 'x'); }) << true;
    QTest::newRow("left press on the label")
        << Act([=](CResultDlg& d) { QTest::mousePress(label(d), Qt::LeftButton); }) << true;
    QTest::newRow("right press on the window")
        << Act([](CResultDlg& d) { QTest::mousePress(&d, Qt::RightButton, {}, QPoint(2, 2)); }) << true;
    QTest::newRow("double click on the label")
        << Act([=](CResultDlg& d) { QTest::mouseDClick(label(d), Qt::LeftButton); }) << true;
    QTest::newRow("middle press") << Act([=](CResultDlg& d) { QTest::mousePress(label(d), Qt::MiddleButton); })
                                  << false;
    QTest::newRow("hidden button") << Act([](CResultDlg& d) { Click(d, "hiddenButton"); }) << true;
    QTest::newRow("owner confirms") << Act([](CResultDlg& d) { d.Confirm(); }) << true;
    QTest::newRow("tick without counter") << Act([](CResultDlg& d) { Tick(d); }) << false;
}

void ResultDlgTest::closes()
{
    QFETCH(std::function<void(CResultDlg&)>, act);
    QFETCH(bool, closes);
    CRecordingTonePlayer tone;
    CResultDlg dialog(tone);
    dialog.SetParameters(LangText(TextId::kVerificationFailed), ResultMode::Failure);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    act(dialog);
    QCOMPARE(dialog.isVisible(), !closes);
    QCOMPARE(Control<QTimer>(dialog, "blinkTimer")->isActive(), !closes);
}

// Shown modally on its owner with the keyboard focus, so the operator's next key answers it.
void ResultDlgTest::shownModallyWithFocus()
{
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    CRecordingTonePlayer tone;
    bool focused = false;
    QPoint offset;
    const auto answered = WhenOpened<CResultDlg>(Opened::Modal, [&](CResultDlg* dialog) {
        focused = QApplication::focusWidget() == dialog;
        offset = dialog->geometry().center() - owner.geometry().center();
        QTest::keyClick(dialog, Qt::Key_A);
    });
    ShowResult(&owner, tone, LangText(TextId::kVerificationFailed), ResultMode::Failure);
    QVERIFY(*answered);
    QVERIFY(focused);
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1 %2").arg(offset.x()).arg(offset.y())));
    QCOMPARE(tone.Tones(), QList({kFailureTone}));
}

QTEST_MAIN(ResultDlgTest)
#include "ResultDlgTest.moc"
