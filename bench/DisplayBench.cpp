// The live view draws every frame the scanner delivers: a 360 x 364 picture into the enrolment
// dialogs' 178 x 166-pixel panel, gray (the frames of the capture thread, no painter) and with
// the features overlay of 60 minutiae and two singular points (a dialog's repaint).
#include "image/DrawPicture.h"
#include "image/GIA.h"
#include "match/FingerSample.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr std::int32_t kFrameWidth = 360;
constexpr std::int32_t kFrameHeight = 364;
const QRect kPanel(0, 0, 178, 166);
constexpr std::int32_t kMinutiae = 60;

CGIA Frame()
{
    CGIA image;
    image.SetSize(kFrameWidth, kFrameHeight);
    const auto rows = image.GetRows();
    for (std::int32_t r = 0; r < kFrameHeight; ++r)
        for (std::int32_t c = 0; c < kFrameWidth; ++c)
            rows[static_cast<std::size_t>(r)][c] = static_cast<std::uint8_t>((c * 7 + r * 3) % 9 < 4 ? 0 : 255);
    return image;
}

// Minutiae spread over the print, every one inside the picture so each is drawn.
void FillFeatures(CFingerSample& sample)
{
    MinutiaSet& minutiae = sample.Minutiae();
    minutiae.count = kMinutiae;
    for (std::int32_t i = 0; i < kMinutiae; ++i) {
        minutiae.x[i] = 40 + (i % 10) * 28;
        minutiae.y[i] = 40 + (i / 10) * 48;
        minutiae.angle[i] = (i * 37) % 360;
    }
    SingularSet& singular = sample.Singular();
    singular.count = 2;
    singular.x[0] = 180;
    singular.y[0] = 150;
    singular.type[0] = kCore;
    singular.x[1] = 120;
    singular.y[1] = 260;
    singular.type[1] = kDelta;
}

void BM_DrawFrame(benchmark::State& state)
{
    const CGIA frame = Frame();
    CImageCanvas canvas;
    for (auto _ : state) {
        DrawPicture(nullptr, kPanel, nullptr, frame, canvas, PictureStyle{});
        benchmark::DoNotOptimize(canvas.Picture().constBits());
    }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

void BM_RepaintGray(benchmark::State& state)
{
    const CGIA frame = Frame();
    CImageCanvas canvas;
    QImage window(kPanel.size(), QImage::Format_RGB32);
    PictureStyle style;
    style.background = QColor(212, 208, 200);
    for (auto _ : state) {
        QPainter painter(&window);
        DrawPicture(&painter, kPanel, nullptr, frame, canvas, style);
    }
    benchmark::DoNotOptimize(window.constBits());
}
BENCHMARK(BM_RepaintGray)->Unit(benchmark::kMicrosecond);

void BM_RepaintWithFeatures(benchmark::State& state)
{
    const CGIA frame = Frame();
    CFingerSample sample;
    FillFeatures(sample);
    CImageCanvas canvas;
    QImage window(kPanel.size(), QImage::Format_RGB32);
    PictureStyle style;
    style.showFeatures = true;
    style.background = QColor(212, 208, 200);
    for (auto _ : state) {
        QPainter painter(&window);
        DrawPicture(&painter, kPanel, &sample, frame, canvas, style);
    }
    benchmark::DoNotOptimize(window.constBits());
}
BENCHMARK(BM_RepaintWithFeatures)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
