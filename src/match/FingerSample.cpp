#include "match/FingerSample.h"

#include "extract/ExtractFeatures.h"
#include "extract/FeatureBlob.h"
#include "image/GIA.h"
#include "match/EngineSettings.h"
#include "match/MatchFeatures.h"
#include "match/TemplateBinding.h"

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

// Whether a value computed in double precision survives truncation to 32 bits; false for a
// value beyond them, an infinity or not a number (whose conversion is undefined).
bool FitsInt32(double value)
{
    return value > -2147483649.0 && value < 2147483648.0;
}

// value * ratio, truncated toward zero; false when the product does not fit 32 bits.
bool ScaleCoordinate(std::int32_t& value, float ratio)
{
    const double scaled = value * static_cast<double>(ratio);
    if (!FitsInt32(scaled))
        return false;
    value = static_cast<std::int32_t>(scaled);
    return true;
}

bool ScaleCoordinates(FeatureSet& features, float ratio)
{
    MinutiaSet& minutiae = features.minutiae;
    SingularSet& singular = features.singular;
    for (std::int32_t i = 0; i < minutiae.count; ++i)
        if (!ScaleCoordinate(minutiae.x[i], ratio) || !ScaleCoordinate(minutiae.y[i], ratio))
            return false;
    for (std::int32_t i = 0; i < singular.count; ++i)
        if (!ScaleCoordinate(singular.x[i], ratio) || !ScaleCoordinate(singular.y[i], ratio))
            return false;
    return true;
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
    return Extract(image, sourceKind, CurrentEngineSettings(), display, extractor);
}

bool CFingerSample::Extract(CGIA& image, std::int32_t sourceKind, const EngineSettings& engine, CGIA* display,
                            CFeatureExtractor* extractor)
{
    const SampleSettings& settings = engine.sample;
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
    // The product is scaled in double precision: a ratio product held as 0.94999999 gives 94.
    // A product that is not a positive number, or too large a scale, leaves nothing to extract.
    const double scaled = static_cast<double>(c) * 100.0;
    if (!(c > 0.0f) || !FitsInt32(scaled))
        return false;
    const auto scale = static_cast<std::int32_t>(scaled);
    // A product below 0.01 (scale 0) or one that shrinks the image to nothing leaves no working
    // image to extract from; one that enlarges it beyond the largest picture is refused too.
    if (!HasWorkingImage(worked->GetWidth(), worked->GetHeight(), scale))
        return false;

    MinutiaSet& minutiae = m_features->minutiae;
    SingularSet& singular = m_features->singular;
    // Without an extractor of the caller's, each thread keeps one: its buffers (a few copies of
    // the working image) are obtained once instead of for every image.
    thread_local CFeatureExtractor threadExtractor;
    CFeatureExtractor& used = extractor != nullptr ? *extractor : threadExtractor;
    ExtractionOptions options;
    options.params = &engine.params;
    used.Extract(worked->GetWidth(), worked->GetHeight(), worked->GetRows().data(), scale, minutiae, singular, options);
    // A line ratio that takes a coordinate beyond 32 bits (a damaged setting) gives no features
    // rather than wrapped ones.
    if (!ScaleCoordinates(*m_features, settings.lineRatio)) {
        Invalidate();
        singular.count = 0;
        return false;
    }
    m_valid = true;
    return true;
}

std::int32_t CFingerSample::Match(CFingerSample& other, std::int32_t allowedRotation)
{
    return Match(other, allowedRotation, CurrentEngineSettings());
}

std::int32_t CFingerSample::Match(CFingerSample& other, std::int32_t allowedRotation, const EngineSettings& engine)
{
    if (!m_valid || !other.m_valid)
        return -1;
    const std::int32_t mode = m_refresh ? kPrepareProbe : kReuseProbe;
    MatchRequest request;
    request.size = kPlainRequestSize;
    request.probe = &m_features->minutiae;
    request.candidate = &other.m_features->minutiae;
    request.rotation = allowedRotation;
    request.threshold = engine.sample.matchingThreshold;
    request.mode = mode;
    const std::int32_t similarity =
        MatchFeatures(request, &m_features->singular, &other.m_features->singular, engine.params);
    // A refused request (-1, e.g. a malformed candidate) may not have prepared this probe; the
    // context then still holds whatever it held, so the next match must prepare it.
    if (similarity >= 0)
        m_refresh = false;
    return similarity;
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
