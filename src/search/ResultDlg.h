#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class ITonePlayer;
class QLabel;
class QPushButton;
class QTimer;

// What the result window announces. The window negates its mode at each blink tick, so the
// negative of a mode is the same announcement in its other phase; a value outside the three shows
// as a notice.
enum class ResultMode : std::int32_t {
    Failure = 1, // blinks red, with a beep on each red phase
    Success = 2, // steady green, on two lines
    Notice = 3,  // the window's own colour
};

// The outcome of a search in large text on a coloured background, to be noticed from a
// distance. It closes on
// any key or mouse click, from outside (Confirm), or when a watched counter moves (a new image
// arrived, so the result shown is stale).
class CResultDlg : public QDialog {
    Q_OBJECT
public:
    explicit CResultDlg(ITonePlayer& tone, QWidget* parent = nullptr);

    // Stores the text (at most one line break), the mode and the watched counter with its present
    // value; a failure beeps at once, before the window appears. counter may be null.
    void SetParameters(const QString& text, ResultMode mode, const std::uint32_t* counter = nullptr);
    // The present mode; its sign is the blink phase.
    ResultMode Mode() const { return m_mode; }
    QString Text() const { return m_text; }
    // Closes the window from outside, as the operator would.
    void Confirm();

    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Tick();
    void PaintPhase();
    void FitToText();
    // Whether an input event is one of those that close the window.
    static bool Closes(const QEvent& event);

    ITonePlayer& m_tone;
    QLabel* m_label = nullptr;
    QPushButton* m_hiddenButton = nullptr;
    QTimer* m_blink = nullptr;
    QString m_text;
    ResultMode m_mode = ResultMode::Notice;
    const std::uint32_t* m_counter = nullptr;
    std::uint32_t m_counterValue = 0;
};

// Builds a result window, sets its parameters and shows it modally; for callers that need no
// reference to it.
void ShowResult(QWidget* owner, ITonePlayer& tone, const QString& text, ResultMode mode,
                const std::uint32_t* counter = nullptr);
