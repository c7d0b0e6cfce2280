// Stand-ins for the two views until their own files are merged.
#include "views/FingerprintView.h"
#include "views/ViewEvent.h"

CViewEvent::CViewEvent(CAppContext&, QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("eventView")); }
void CViewEvent::UpdateView() {}

CFingerprintView::CFingerprintView(CAppContext&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fingerprintView"));
}
void CFingerprintView::UpdateView() {}
