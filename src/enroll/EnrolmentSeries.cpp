#include "enroll/EnrolmentSeries.h"

#include "enroll/MergeSamples.h"

namespace {

// An empty source empties the copy: a sample from a file that could not be read has no picture.
void CopyImage(const CGIA& source, CGIA& destination)
{
    if (source.IsEmpty())
        destination = CGIA();
    else
        source.CopyTo(&destination);
}

} // namespace

SeriesState CEnrolmentSeries::Add(const CFingerSample& sample, const CGIA& image, const CGIA& features,
                                  std::int32_t threshold, const AlgorithmParams& params)
{
    if (m_count == kSeriesLength)
        m_count = 0;
    const auto slot = static_cast<std::size_t>(m_count);
    m_samples[slot].CopyFrom(sample);
    CopyImage(image, m_images[slot]);
    CopyImage(features, m_features[slot]);
    ++m_count;
    m_best = -1;
    if (m_count < kSeriesLength) {
        m_state = SeriesState::Collecting;
        return m_state;
    }
    const std::array<const CFingerSample*, kSeriesLength> samples = {&m_samples[0], &m_samples[1], &m_samples[2]};
    m_best = GeneralizeSamples(samples, threshold, params, m_template);
    if (m_best < 0) {
        m_count = 0;
        m_state = SeriesState::Failed;
    } else {
        m_state = SeriesState::Succeeded;
    }
    return m_state;
}

void CEnrolmentSeries::Reset()
{
    m_count = 0;
    m_best = -1;
    m_state = SeriesState::Collecting;
}
