#pragma once

#include "app/AppSettings.h"
#include "db/SearchRecords.h"

// The search settings the application's settings give: the allowed rotation and whether an
// identification searches on after its first match.
inline SearchSettings SearchSettingsFrom(const AppSettings& settings)
{
    SearchSettings search;
    search.allowedRotation = settings.allowedRotation;
    search.fullSearch = settings.fullSearch;
    return search;
}
