#pragma once

class QWidget;
struct CAppContext;

void RunDatabaseLocation(QWidget* owner, CAppContext& app);
