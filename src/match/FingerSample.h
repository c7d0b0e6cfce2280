#pragma once

#include "extract/FeatureSet.h"

#include <cstdint>
#include <memory>

class CFeatureExtractor;
class CGIA;
class ITemplateBinding;
struct EngineSettings;

// Where an image came from; it selects the storing ratio of an extraction.
enum SourceKind : std::int32_t { kSourceCompaq = 0, kSourceUareU = 1, kSourceFile = 2 };

// One fingerprint's features: extracted from an image at the working resolution of its
// source, matched against another sample, copied, stored and loaded.
class CFingerSample {
public:
    CFingerSample();
    ~CFingerSample();
    CFingerSample(const CFingerSample&) = delete;
    CFingerSample& operator=(const CFingerSample&) = delete;

    // Extracts the features of the image (source kind 0, 1, 2 or another). With a display
    // image, the image is copied into it and the display image ends up holding the binary
    // ridges; otherwise the image's own rows do. False (and not valid) when the image is empty,
    // the ratios leave no working image (or one beyond the largest picture), or the line ratio
    // takes a coordinate beyond 32 bits. An extractor, when given, lends its buffers. The ratios
    // and the parameter block are those of `engine`; without it, the process-wide ones (for code
    // that works on those alone, such as the benchmarks).
    bool Extract(CGIA& image, std::int32_t sourceKind, const EngineSettings& engine, CGIA* display = nullptr,
                 CFeatureExtractor* extractor = nullptr);
    bool Extract(CGIA& image, std::int32_t sourceKind, CGIA* display = nullptr, CFeatureExtractor* extractor = nullptr);

    // The similarity of the other sample to this one (this one is the probe), or -1 when either
    // is not valid or the matcher failed. The other sample's minutiae are consumed: they end
    // aligned onto this sample. The refresh flag is cleared only by a match that prepared this
    // sample as probe (one that gave a similarity). The threshold and the tuning values are
    // those of `engine`; without it, the process-wide ones.
    std::int32_t Match(CFingerSample& other, std::int32_t allowedRotation, const EngineSettings& engine);
    std::int32_t Match(CFingerSample& other, std::int32_t allowedRotation);

    // Copies the valid flag and the features; the refresh flag, the source ratio and the legacy
    // angle form stay as they were.
    void CopyFrom(const CFingerSample& other);

    // The next match prepares this sample as probe again.
    void RequestRefresh() { m_refresh = true; }

    bool Store(ITemplateBinding* binding, std::int32_t fpid) const;
    bool Load(ITemplateBinding* binding, std::int32_t fpid);
    bool LoadLegacy(ITemplateBinding* binding, std::int32_t fpid);

    bool IsValid() const { return m_valid; }
    bool NeedsRefresh() const { return m_refresh; }
    float SourceRatio() const { return m_sourceRatio; }
    std::int32_t LegacyAngleForm() const { return m_legacyAngleForm; }
    const MinutiaSet& Minutiae() const { return m_features->minutiae; }
    const SingularSet& Singular() const { return m_features->singular; }
    MinutiaSet& Minutiae() { return m_features->minutiae; }
    SingularSet& Singular() { return m_features->singular; }

private:
    void Invalidate();

    std::int32_t m_legacyAngleForm = 0;
    bool m_refresh = true;
    bool m_valid = false;
    float m_sourceRatio = 1.0f;
    std::unique_ptr<FeatureSet> m_features;
};
