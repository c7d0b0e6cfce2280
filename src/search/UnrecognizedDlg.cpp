#include "search/UnrecognizedDlg.h"

#include "app/TextIds.h"

#include <QPushButton>

namespace {

using namespace TextId;

constexpr ControlEntry kControls[] = {
    {ControlKind::Button, "newPersonButton", kAddToTheDatabaseAsNew, {10, 7, 160, 14}},
    {ControlKind::Button, "unknownPersonButton", kAddToTheDatabaseAsUnknown, {10, 25, 160, 14}},
    {ControlKind::Button, "fullSearchButton", kPerformFullSearch, {10, 43, 160, 14}},
    {ControlKind::DefaultButton, "doNothingButton", kDoNothing, {10, 61, 160, 14}},
};

constexpr DialogLayout kLayout = {kUnrecognizedFingerprint, {180, 82}, kControls};

} // namespace

CUnrecognizedDlg::CUnrecognizedDlg(bool fullSearchAllowed, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("unrecognizedDialog"));
    m_controls = BuildDialog(*this, kLayout);
    const auto answer = [this](const char* button, int result) {
        connect(m_controls.Get<QPushButton>(button), &QPushButton::clicked, this, [this, result] { done(result); });
    };
    answer("newPersonButton", kAddNewPerson);
    answer("unknownPersonButton", kAddUnknownPerson);
    answer("fullSearchButton", kFullSearch);
    answer("doNothingButton", kDoNothing);
    m_controls.Get<QPushButton>("fullSearchButton")->setEnabled(fullSearchAllowed);
    m_controls.Get<QPushButton>("doNothingButton")->setFocus();
}

void CUnrecognizedDlg::reject()
{
    done(m_controls.Get<QPushButton>("fullSearchButton")->isEnabled() ? kFullSearch : kDoNothing);
}
