#include "match/Thresholds.h"

#include "extract/AlgorithmParams.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::array<std::int32_t, kFalseAcceptanceChoices>, kSpeedQualityPositions> kThresholds{{
    {70, 100, 120, 150},
    {40, 50, 60, 70},
    {33, 40, 60, 80},
    {33, 40, 60, 80},
    {33, 40, 60, 80},
    {25, 35, 41, 51},
}};

SampleSettings& Current()
{
    static SampleSettings current;
    return current;
}

} // namespace

std::int32_t ThresholdFromTable(std::int32_t position, std::int32_t choice)
{
    const auto row = static_cast<std::size_t>(std::clamp(position, 0, kSpeedQualityPositions - 1));
    const auto column = static_cast<std::size_t>(std::clamp(choice, 0, kFalseAcceptanceChoices - 1));
    return kThresholds[row][column];
}

bool IsRatioInRange(float ratio)
{
    return ratio >= 0.0f && ratio <= kMaxRatio;
}

const SampleSettings& CurrentSampleSettings() { return Current(); }

void SetSampleSettings(const SampleSettings& settings) { Current() = settings; }

SampleSettings SampleSettingsFromChoices(float lineRatio, float compaqRatio, float uareuRatio, float fileRatio,
                                         std::int32_t matchingPosition, std::int32_t matchingChoice,
                                         std::int32_t enrollmentPosition, std::int32_t enrollmentChoice)
{
    SampleSettings settings;
    settings.lineRatio = lineRatio;
    settings.compaqRatio = compaqRatio;
    settings.uareuRatio = uareuRatio;
    settings.fileRatio = fileRatio;
    settings.matchingThreshold = ThresholdFromTable(matchingPosition, matchingChoice);
    settings.enrollmentThreshold = ThresholdFromTable(enrollmentPosition, enrollmentChoice);
    return settings;
}

AlgorithmParams AlgorithmParamsFromPositions(const AlgorithmParams& base, std::int32_t matchingPosition,
                                             std::int32_t enrollmentPosition)
{
    // Positions outside the sliders' ranges are taken as the nearest end, so that a damaged
    // value cannot select the "take as given" mode -1.
    AlgorithmParams params = base;
    params.extractionMode = std::clamp(enrollmentPosition, 0, 3);
    params.matcherMode = 5 - std::clamp(matchingPosition, 0, kSpeedQualityPositions - 1);
    return ExpandAlgorithmParams(params);
}

SampleSettings ApplyAlgorithmChoices(float lineRatio, float compaqRatio, float uareuRatio, float fileRatio,
                                     std::int32_t matchingPosition, std::int32_t matchingChoice,
                                     std::int32_t enrollmentPosition, std::int32_t enrollmentChoice)
{
    const SampleSettings settings = SampleSettingsFromChoices(lineRatio, compaqRatio, uareuRatio, fileRatio,
                                                              matchingPosition, matchingChoice, enrollmentPosition,
                                                              enrollmentChoice);
    SetSampleSettings(settings);
    AlgorithmParams current;
    GetAlgorithmParams(current);
    SetAlgorithmParams(AlgorithmParamsFromPositions(current, matchingPosition, enrollmentPosition));
    return settings;
}
