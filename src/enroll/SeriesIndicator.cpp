#include "enroll/SeriesIndicator.h"

#include "app/DialogTable.h"
#include "app/LangText.h"
#include "app/TextIds.h"
#include "enroll/SeriesIcons.h"

#include <QLabel>
#include <QString>

namespace {

constexpr const char* kSampleIcons[] = {"sample1Icon", "sample2Icon", "sample3Icon"};

} // namespace

void CSeriesIndicator::Attach(const CDialogControls& controls, int iconPixels, bool qualityControl)
{
    m_qualityControl = qualityControl;
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        QLabel* label = controls.Get<QLabel>(kSampleIcons[i]);
        const int sample = int(i) + 1;
        label->setPixmap(SampleIcon(sample, iconPixels));
        label->setAccessibleName(LangText(TextId::kCurrentSample) + QLatin1Char(' ') + QString::number(sample));
        m_samples[i] = label;
    }
    m_failed = controls.Get<QLabel>("failedIcon");
    m_failed->setPixmap(EvaluationIcon(false, iconPixels));
    m_failed->setAccessibleName(LangText(TextId::kEvaluationFailed));
    m_succeeded = controls.Get<QLabel>("successfulIcon");
    m_succeeded->setPixmap(EvaluationIcon(true, iconPixels));
    m_succeeded->setAccessibleName(LangText(TextId::kEvaluationSuccessful));
    m_status = controls.Get<QLabel>("statusText");
    m_status->setWordWrap(true);
}

void CSeriesIndicator::ShowCount(int count)
{
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        m_samples[i]->setVisible(m_qualityControl && count == int(i) + 1);
}

void CSeriesIndicator::ShowEvaluation(bool shown, bool succeeded)
{
    m_failed->setVisible(m_qualityControl && shown && !succeeded);
    m_succeeded->setVisible(m_qualityControl && shown && succeeded);
    SetControlText(*m_status,
                   shown ? LangText(succeeded ? TextId::kEvaluationSuccessful : TextId::kEvaluationFailed) : QString());
}

void CSeriesIndicator::ClearEvaluation()
{
    m_failed->hide();
    m_succeeded->hide();
    m_status->clear();
}

void CSeriesIndicator::Clear()
{
    for (QLabel* sample : m_samples)
        sample->hide();
    ClearEvaluation();
}
