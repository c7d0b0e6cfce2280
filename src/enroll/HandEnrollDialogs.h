#pragma once

#include <cstdint>

class HandEnrollResult;
class QWidget;
struct CAppContext;

// Finger numbers of the hand wizard: 1..5 the left hand's thumb to little finger (HAND 1),
// 6..10 the right hand's (HAND 2).
inline constexpr std::int32_t kFirstLeftFinger = 1;
inline constexpr std::int32_t kLastLeftFinger = 5;
inline constexpr std::int32_t kFirstRightFinger = 6;
inline constexpr std::int32_t kLastRightFinger = 10;

// The hand wizard over finger numbers first..last. The result holds the fingers captured,
// whether the wizard ended with OK (true) or Exit.
bool RunHandEnroll(CAppContext& app, QWidget* owner, std::int32_t firstFinger, std::int32_t lastFinger,
                   HandEnrollResult& result);

// The Fingerprints dialog over a wizard's result, started on the manager's current person
// (0 for none). True on OK: person, hand, finger and description are in every entry visited.
bool RunFingerprintsReview(CAppContext& app, QWidget* owner, std::int32_t currentPerid, HandEnrollResult& result);
