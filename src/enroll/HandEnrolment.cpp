#include "enroll/HandEnrolment.h"

#include "app/AppSettings.h"
#include "enroll/HandEnrollResult.h"

bool HandFingerNumbers(std::uint8_t mode, std::int32_t& firstFinger, std::int32_t& lastFinger)
{
    switch (mode) {
    case kAddLeftHand:
        firstFinger = kFirstLeftFinger;
        lastFinger = kLastLeftFinger;
        return true;
    case kAddRightHand:
        firstFinger = kFirstRightFinger;
        lastFinger = kLastRightFinger;
        return true;
    case kAddBothHands:
        firstFinger = kFirstLeftFinger;
        lastFinger = kLastRightFinger;
        return true;
    default:
        return false;
    }
}

std::vector<EnrolledFingerprint> TakeEnrolledFingers(HandEnrollResult& result)
{
    std::vector<EnrolledFingerprint> fingers;
    fingers.reserve(std::size_t(result.Count()));
    for (std::size_t i = 0; i < std::size_t(result.Count()); ++i) {
        const HandEnrollAttributes& entry = result.attributes[i];
        EnrolledFingerprint finger;
        finger.fingerprint.PERID = entry.perid;
        finger.fingerprint.HAND = entry.hand;
        finger.fingerprint.FINGER = entry.finger;
        // An empty description is stored as the database stores every empty text (a single space).
        finger.fingerprint.FPDESC = entry.description;
        finger.sample = std::move(result.samples[i]);
        fingers.push_back(std::move(finger));
    }
    result.SetCount(0);
    return fingers;
}

std::vector<EnrolledFingerprint> EnrolHand(CAppContext& app, QWidget* owner, std::uint8_t mode,
                                           std::int32_t currentPerid, const HandWizard& wizard)
{
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!HandFingerNumbers(mode, first, last))
        return {};
    HandEnrollResult result;
    // Whether the wizard ended with OK or Exit, what it captured is offered for review.
    wizard(app, owner, first, last, result);
    if (result.Count() <= 0)
        return {};
    if (!RunFingerprintsReview(app, owner, currentPerid, result))
        return {};
    return TakeEnrolledFingers(result);
}
