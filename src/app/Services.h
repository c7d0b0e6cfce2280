#pragma once

class IPrompter;
class IFileChooser;
class ITonePlayer;
class IClock;
class ICaptureTarget;
class IWorkProgress;

// What a dialog needs of the platform, handed to it as one object: message boxes and
// questions, file choosers, the speaker, the clock of event dates, the capture target of the
// USB reader, and the wait cursor with the status bar. The program passes the real services;
// tests pass scripted twins (tests/support/ScriptedServices.h) and read what was shown.
struct CServices {
    IPrompter& prompter;
    IFileChooser& files;
    ITonePlayer& tone;
    IClock& clock;
    ICaptureTarget& capture;
    IWorkProgress& progress;
};
