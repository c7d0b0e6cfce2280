#pragma once

#include <cstdint>

struct CAppContext;
class QWidget;

// The operator enters a new person in the persons data dialog, which is stored. The new PERID, or -1 when cancelled or when storing failed (after the
// message).
std::int32_t AddPersonByDialog(QWidget* owner, CAppContext& app);
