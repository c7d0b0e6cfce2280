#pragma once

#include "app/AppSettings.h"
#include "app/Services.h"

#include <QDialog>

class CPropertiesDlg : public QDialog {
public:
    CPropertiesDlg(const AppSettings& settings, CServices services, QWidget* parent = nullptr);
    AppSettings Settings() const { return m_settings; }

private:
    AppSettings m_settings;
};
