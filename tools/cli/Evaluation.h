#pragma once

#include "extract/FeatureSet.h"
#include "match/EngineSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One image of an evaluation set, named FINGER_IMPRESSION.ext (101_3.tif).
struct EvaluationImage {
    std::string path;
    std::string finger;
    std::int32_t impression = 0;
    std::unique_ptr<FeatureSet> features; // null when extraction failed
    const char* failure = nullptr;        // why there are no features
    double extractionSeconds = 0;         // time spent in the extraction itself
};

struct EvaluationPair {
    std::int32_t probe = 0;
    std::int32_t candidate = 0;
    bool genuine = false;
    std::int32_t score = 0;
};

// The images of a folder that follow the naming, sorted by finger and impression.
std::vector<EvaluationImage> FindEvaluationImages(const std::string& folder);

// Reads and extracts every image as a sample from a file, on `threads` threads with one
// extractor each; an image's features do not depend on the thread that extracted it.
void ExtractImages(std::vector<EvaluationImage>& images, const EngineSettings& engine, std::int32_t threads);

// Genuine pairs: every ordered pair of impressions of one finger. Impostor pairs: every ordered
// pair of first impressions of different fingers, or with allImpostors every ordered pair of
// impressions of different fingers.
std::vector<EvaluationPair> EvaluationPairs(const std::vector<EvaluationImage>& images, bool allImpostors);

// Scores every pair with the engine's rotation and parameters and threshold 0 (nothing is cut short) on `threads` threads, each with its
// own match context; pairs of one probe stay on one thread so that its probe is prepared once.
// A pair whose image could not be extracted scores -1. Returns false when a context cannot be
// obtained.
bool ScorePairs(const std::vector<EvaluationImage>& images, std::vector<EvaluationPair>& pairs,
                const EngineSettings& engine, std::int32_t threads);
