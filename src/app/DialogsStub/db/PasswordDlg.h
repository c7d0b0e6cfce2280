#pragma once

class QWidget;
struct CServices;

bool AskModificationPassword(QWidget* owner, const CServices& services);
void ChangeModificationPassword(QWidget* owner, const CServices& services);
