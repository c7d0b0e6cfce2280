#include "match/FingerSample.h"

#include "extract/ExtractFeatures.h"
#include "extract/FeatureBlob.h"
#include "image/GIA.h"
#include "match/MatchFeatures.h"
#include "match/TemplateBinding.h"
#include "match/Thresholds.h"

#include <algorithm>

namespace {

float SourceRatioOf(std::int32_t sourceKind, const SampleSettings& settings)
{
    switch (sourceKind) {
    case kSourceCompaq: return settings.compaqRatio;
    case kSourceUareU: return settings.uareuRatio;
    case kSourceFile: return settings.fileRatio;
    default: return 1.0f;
    }
}

std::int32_t Scaled(std::int32_t value, float ratio)
{
    return static_cast<std::int32_t>(value * static_cast<double>(ratio));
}

} // namespace

CFingerSample::CFingerSample() : m_features(std::make_unique<FeatureSet>()) {}

CFingerSample::~CFingerSample() = default;

void CFingerSample::Invalidate()
{
    m_valid = false;
    m_features->minutiae.count = 0;
}

bool CFingerSample::Extract(CGIA& image, std::int32_t sourceKind, CGIA* display, CFeatureExtractor* extractor)
{
    const SampleSettings& settings = CurrentSampleSettings();
    m_sourceRatio = SourceRatioOf(sourceKind, settings);
    m_valid = false;
    if (image.GetWidth() == 0 || image.GetHeight() == 0)
        return false;
    CGIA* worked = &image;
    if (display != nullptr) {
        if (image.GetRows().empty())
            return false;
        display->SetSizeLike(image);
        image.CopyTo(display);
        worked = display;
    }
    const float c = m_sourceRatio * settings.lineRatio;
    if (!(c > 0.0f))
        return false;
    // The product is scaled in double precision: a ratio product held as 0.94999999 gives 94.
    const auto scale = static_cast<std::int32_t>(static_cast<double>(c) * 100.0);
    // A product below 0.01 (scale 0) or one that shrinks the image to nothing leaves no working
    // image to extract from.
    if (WorkingSide(worked->GetWidth(), scale) == 0 || WorkingSide(worked->GetHeight(), scale) == 0)
        return false;

    MinutiaSet& minutiae = m_features->minutiae;
    SingularSet& singular = m_features->singular;
    // Without an extractor of the caller's, each thread keeps one: its buffers (a few copies of
    // the working image) are obtained once instead of for every image.
    thread_local CFeatureExtractor threadExtractor;
    CFeatureExtractor& used = extractor != nullptr ? *extractor : threadExtractor;
    used.Extract(worked->GetWidth(), worked->GetHeight(), worked->GetRows().data(), scale, minutiae, singular);
    for (std::int32_t i = 0; i < minutiae.count; ++i) {
        minutiae.x[i] = Scaled(minutiae.x[i], settings.lineRatio);
        minutiae.y[i] = Scaled(minutiae.y[i], settings.lineRatio);
    }
    for (std::int32_t i = 0; i < singular.count; ++i) {
        singular.x[i] = Scaled(singular.x[i], settings.lineRatio);
        singular.y[i] = Scaled(singular.y[i], settings.lineRatio);
    }
    m_valid = true;
    return true;
}

std::int32_t CFingerSample::Match(CFingerSample& other, std::int32_t allowedRotation)
{
    if (!m_valid || !other.m_valid)
        return -1;
    const std::int32_t mode = m_refresh ? kPrepareProbe : kReuseProbe;
    m_refresh = false;
    MatchRequest request;
    request.size = kPlainRequestSize;
    request.probe = &m_features->minutiae;
    request.candidate = &other.m_features->minutiae;
    request.rotation = allowedRotation;
    request.threshold = CurrentSampleSettings().matchingThreshold;
    request.mode = mode;
    return MatchFeatures(request, &m_features->singular, &other.m_features->singular);
}

void CFingerSample::CopyFrom(const CFingerSample& other)
{
    if (&other == this)
        return;
    m_valid = other.m_valid;
    CopyMinutiae(other.m_features->minutiae, m_features->minutiae);
    m_features->singular = other.m_features->singular;
}

bool CFingerSample::Store(ITemplateBinding* binding, std::int32_t fpid) const
{
    if (binding == nullptr || !m_valid)
        return false;
    StoredTemplate stored;
    stored.minutiae = WriteMinutiaBlob(m_features->minutiae);
    stored.singular = WriteSingularBlob(m_features->singular);
    stored.g = m_features->singular.g;
    return binding->WriteTemplate(fpid, stored);
}

bool CFingerSample::Load(ITemplateBinding* binding, std::int32_t fpid)
{
    StoredTemplate stored;
    if (binding == nullptr || !binding->ReadTemplate(fpid, stored) ||
        !ReadMinutiaBlob(stored.minutiae, m_features->minutiae) ||
        !ReadSingularBlob(stored.singular, m_features->singular)) {
        Invalidate();
        return false;
    }
    m_features->singular.g = static_cast<std::uint8_t>(stored.g.value_or(0));
    m_valid = true;
    return true;
}

bool CFingerSample::LoadLegacy(ITemplateBinding* binding, std::int32_t fpid)
{
    Blob blob;
    std::int32_t form = 0;
    if (binding == nullptr || !binding->ReadLegacyTemplate(fpid, blob) ||
        !ReadLegacyMinutiaBlob(blob, m_features->minutiae, form)) {
        Invalidate();
        return false;
    }
    m_legacyAngleForm = form;
    m_features->singular.g = 0;
    m_features->singular.count = 0;
    m_valid = true;
    return true;
}
