#pragma once

#include "app/AppSettings.h"
#include "app/CaptureDialogs.h"
#include "app/ColumnWidths.h"
#include "app/EnrolmentDialogs.h"
#include "app/SearchState.h"
#include "app/Services.h"

#include <QString>

#include <functional>

class CFingerprintDatabase;

// What the application object shares with its windows and dialogs: the database object, the
// settings, the column widths, the modification flag, the connection string and the services.
// The application owns all of it for the whole run; windows and dialogs keep a reference.
struct CAppContext {
    CFingerprintDatabase& database;
    AppSettings& settings;
    EventColumns& eventColumns;
    ManagerColumns& managerColumns;
    CServices services;
    // True when the operator may change the database (decided once at start-up).
    bool modificationAllowed = false;
    QString connectionString;

    // Set by the application: requery every open view of a kind, as the refresh commands do.
    std::function<void()> refreshEventViews;
    std::function<void()> refreshManagerViews;
    std::function<void()> updateAllDocuments;

    EnrolmentDialogs enrolment;
    CaptureDialogs captureDialogs;
    SearchState search;

    // The widths of a kind of grid came from no file (the first start): a column whose text
    // does not fit its width grows to fit, until the operator sizes it.
    bool fitEventColumns = false;
    bool fitManagerColumns = false;

    // What extraction, matching and the searches work with, derived from the settings at
    // start-up and whenever the operator confirms the Properties; every dialog and search
    // takes its engine settings from here.
    EngineSettings engine = EngineSettingsFrom(AppSettings{});
};
