#pragma once

#include <cstdint>

// Similarity thresholds by speed/quality position (0 SPEED .. 5 QUALITY) and false acceptance
// rate choice (0 "0.1%", 1 "0.01%", 2 "0.001%", 3 "0.0001%").
inline constexpr std::int32_t kSpeedQualityPositions = 6;
inline constexpr std::int32_t kFalseAcceptanceChoices = 4;

// The table entry; a position or choice outside the table is taken as the nearest one inside,
// so a damaged settings value never indexes outside the table.
std::int32_t ThresholdFromTable(std::int32_t position, std::int32_t choice);

// The line ratio and the storing ratios a settings file may hold: finite and within
// 0..kMaxRatio, the range the Properties dialog accepts. A file holding another value is damaged.
inline constexpr float kMaxRatio = 200.0f;
bool IsRatioInRange(float ratio);

// The settings the fingerprint sample works with: the storing ratios of the three image
// sources, the line ratio, and the two thresholds derived from the settings.
struct SampleSettings {
    float lineRatio = 1.0f;
    float compaqRatio = 1.0f;
    float uareuRatio = 1.0f;
    float fileRatio = 1.0f;
    std::int32_t matchingThreshold = 60;
    std::int32_t enrollmentThreshold = 60;
};

// The process-wide settings of the samples, beside the process-wide parameter block, for the
// forms of extraction and matching that are given no engine settings.
const SampleSettings& CurrentSampleSettings();
void SetSampleSettings(const SampleSettings& settings);

// The sample settings the given ratios and positions give: the two thresholds from the table.
SampleSettings SampleSettingsFromChoices(float lineRatio, float compaqRatio, float uareuRatio, float fileRatio,
                                         std::int32_t matchingPosition, std::int32_t matchingChoice,
                                         std::int32_t enrollmentPosition, std::int32_t enrollmentChoice);

struct AlgorithmParams;
// The modes the positions select (extraction mode = the quality-control position, matcher mode
// = 5 - the matching position), set on `base` and expanded by the mode tables.
AlgorithmParams AlgorithmParamsFromPositions(const AlgorithmParams& base, std::int32_t matchingPosition,
                                             std::int32_t enrollmentPosition);

// Both of the above, made the process-wide settings (for code that works on those alone, such
// as the benchmarks). Returns the sample settings it made current.
SampleSettings ApplyAlgorithmChoices(float lineRatio, float compaqRatio, float uareuRatio, float fileRatio,
                                     std::int32_t matchingPosition, std::int32_t matchingChoice,
                                     std::int32_t enrollmentPosition, std::int32_t enrollmentChoice);
