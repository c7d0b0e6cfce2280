// What the wizard shows above its buttons: both hands with the current fingertip highlighted,
// and between them the live picture or the black cover.
#include "enroll/HandEnrollDlg.h"

#include "app/HandPictures.h"
#include "app/LangText.h"
#include "app/ProgramFolder.h"
#include "app/TextIds.h"
#include "enroll/HandEnrollDialogs.h"
#include "enroll/HandEnrollResult.h"
#include "enroll/WizardHands.h"
#include "views/FingerCombo.h"
#include "views/HandCombo.h"

#include <QComboBox>
#include <QPainter>

namespace {

constexpr std::int32_t kFingersPerHand = 5;

} // namespace

using namespace TextId;

int CHandEnrollDlg::PictureShift() const
{
    const QRect area = WizardPictureArea(m_scales);
    return isRightToLeft() ? width() - area.x() - area.right() - 1 : 0;
}

QPoint CHandEnrollDlg::PicturePosition(int hand) const
{
    return WizardHandPosition(hand, m_scales);
}

bool CHandEnrollDlg::LoadHandPictures()
{
    m_selected = ReadHandPicture(kHandPictureSelected);
    m_on = ReadHandPicture(kHandPictureOn);
    m_off = ReadHandPicture(kHandPictureOff);
    const std::pair<const QImage*, const char*> pictures[] = {
        {&m_selected, kHandPictureSelected}, {&m_on, kHandPictureOn}, {&m_off, kHandPictureOff}};
    for (const auto& [picture, name] : pictures)
        if (picture->isNull() && m_unreadablePicture.isEmpty())
            m_unreadablePicture = ProgramFile(QString::fromLatin1(name));
    return m_unreadablePicture.isEmpty();
}

void CHandEnrollDlg::Highlight()
{
    const std::int32_t n = m_current;
    const int hand = HandOf(n);
    m_hands[hand] = HighlightedHand(m_on, m_selected, n);
    const std::int32_t handCode = hand + 1;
    const std::int32_t fingerCode = (n - 1) % kFingersPerHand + 1;
    const auto description = [](CCodeCombo& list, std::int32_t code) {
        return list.List().itemText(list.FindCode(code));
    };
    setWindowTitle(description(*m_handList, handCode) + QLatin1Char(' ') + LangText(kHand) + QLatin1Char(' ') +
                   description(*m_fingerList, fingerCode) + QLatin1Char(' ') + LangText(kFinger));
    if (m_captured < m_result.Count()) {
        m_result.attributes[std::size_t(m_captured)].hand = handCode;
        m_result.attributes[std::size_t(m_captured)].finger = fingerCode;
    }
    // Once the right hand's turn comes, the left one is done.
    if (HandOf(m_previous) == 0 && hand == 1)
        m_hands[0] = HandHalf(m_off, 0);
    update(Shown(WizardPictureArea(m_scales)));
}

void CHandEnrollDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_painting || !m_opened)
        return;
    m_painting = true;
    {
        QPainter painter(this);
        painter.translate(PictureShift(), 0);
        for (int hand = 0; hand < 2; ++hand)
            painter.drawImage(PicturePosition(hand), m_hands[hand]);
        m_cover.Paint(painter);
        m_liveView.Canvas().Paint(painter);
    }
    // Not from inside the paint: the stop comes queued.
    m_liveView.ActOnFreeze(*this, [this] { ScanAction(); });
    m_painting = false;
}
