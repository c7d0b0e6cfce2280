#pragma once

#include "app/EnrolmentDialogs.h"
#include "enroll/HandEnrollDialogs.h"

#include <cstdint>
#include <functional>
#include <vector>

class HandEnrollResult;
class QWidget;
struct CAppContext;

// The finger numbers the hand wizard takes in an add mode of the manager (left hand 1..5,
// right hand 6..10, both 1..10); false for a mode that is not a hand's.
bool HandFingerNumbers(std::uint8_t mode, std::int32_t& firstFinger, std::int32_t& lastFinger);

// The reviewed fingers as the manager stores them, in the order taken: each with its own
// person, hand, finger and description, and its template. The samples move out, so the result
// is left empty.
std::vector<EnrolledFingerprint> TakeEnrolledFingers(HandEnrollResult& result);

// The hand wizard as the manager runs it (RunHandEnroll's signature).
using HandWizard = std::function<bool(CAppContext& app, QWidget* owner, std::int32_t firstFinger,
                                      std::int32_t lastFinger, HandEnrollResult& result)>;

// Add left, right or both hands: the wizard over the mode's fingers, then the Fingerprints
// dialog over what it captured, started on the manager's current person (0 or less for none).
// The fingerprints to store; none when nothing was captured or the review was cancelled.
std::vector<EnrolledFingerprint> EnrolHand(CAppContext& app, QWidget* owner, std::uint8_t mode,
                                           std::int32_t currentPerid, const HandWizard& wizard = RunHandEnroll);
