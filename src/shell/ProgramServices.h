#pragma once

#include "app/Clock.h"
#include "app/FileChooser.h"
#include "app/Prompter.h"
#include "app/Services.h"
#include "shell/StatusBarProgress.h"
#include "capture/CaptureTarget.h"
#include "search/TonePlayer.h"

// The services of the running program: message boxes, file dialogs, the speaker, local time,
// the USB reader's capture target and the main window's status bar.
struct CProgramServices {
    CMessageBoxPrompter prompter;
    CFileDialogChooser files;
    CSpeakerTonePlayer tone;
    CLocalClock clock;
    CCaptureTarget capture;
    CStatusBarProgress progress;

    CServices Services() { return CServices{prompter, files, tone, clock, capture, progress}; }
};
