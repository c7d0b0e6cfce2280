#pragma once

#include "image/GIA.h"
#include "match/FingerSample.h"

#include <array>
#include <cstdint>

struct AlgorithmParams;

// The number of samples of one finger that are merged into its template.
inline constexpr int kSeriesLength = 3;

// Where a series stands after a sample was added to it.
enum class SeriesState {
    Collecting, // one or two samples: the template is not there yet
    Failed,     // the three samples were not accepted as one finger; the next sample starts anew
    Succeeded,  // the template of the three is ready
};

// The samples of one finger taken one after the other during enrolment with quality control,
// with the pictures that belong to them. The third sample merges the series; a sample after a
// successful series starts a new one, so the operator can always take the finger again.
class CEnrolmentSeries {
public:
    // Copies the sample, its image and its features image in as the next of the series; at the
    // third, merges the three at the threshold with the tuning values.
    SeriesState Add(const CFingerSample& sample, const CGIA& image, const CGIA& features, std::int32_t threshold,
                    const AlgorithmParams& params);
    // Forgets every sample: the next one is the first of a new series.
    void Reset();

    // Samples of the series so far: 0 after a failed merge or a reset, 3 once merged.
    int Count() const { return m_count; }
    SeriesState State() const { return m_state; }
    // After success: the merged template, and the sample the merge took as its base with its
    // pictures.
    const CFingerSample& Template() const { return m_template; }
    int Best() const { return m_best; }
    const CGIA& Image(int slot) const { return m_images[static_cast<std::size_t>(slot)]; }
    const CGIA& Features(int slot) const { return m_features[static_cast<std::size_t>(slot)]; }

private:
    std::array<CFingerSample, kSeriesLength> m_samples;
    std::array<CGIA, kSeriesLength> m_images;
    std::array<CGIA, kSeriesLength> m_features;
    CFingerSample m_template;
    int m_count = 0;
    int m_best = -1;
    SeriesState m_state = SeriesState::Collecting;
};
