#pragma once

#include "match/EngineSettings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

inline constexpr std::int32_t kScannerCompaq = 0;
inline constexpr std::int32_t kScannerUareU = 1;

// The parallel port addresses the Compaq scanner may sit on (LPT 278, 378, 3BC).
inline constexpr std::int32_t kLptPort278 = 0x278;
inline constexpr std::int32_t kLptPort378 = 0x378;
inline constexpr std::int32_t kLptPort3BC = 0x3BC;

// Values of the add-fingerprints mode: the last "Add fingerprints" command of the manager.
inline constexpr std::uint8_t kAddSingleFinger = 0;
inline constexpr std::uint8_t kAddLeftHand = 1;
inline constexpr std::uint8_t kAddRightHand = 2;
inline constexpr std::uint8_t kAddBothHands = 3;

// The settings file in the program folder.
inline constexpr const char* kSettingsFileName = "prp";

// Screen coordinates of the main window's edges.
struct WindowRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const WindowRect&) const = default;
};

// The operator's options and the remembered window state, in the order of the settings file.
// The member initialisers are the defaults.
struct AppSettings {
    bool checkNameWhileWriting = true;
    bool directAddOnly = false;
    bool returnAfterAdd = true;
    std::int32_t allowedRotation = 360;
    std::int32_t spareValue = 1; // kept in the file, used by nothing
    // Derived from the sliders and false acceptance choices by ComputeThresholds.
    std::int32_t matchingThreshold = 60;
    std::int32_t enrollmentThreshold = 60;
    bool addUnidentified = false;
    bool showFeatures = false;
    bool autoRefresh = true; // shown and kept, used by nothing
    bool automaticFreezing = true;
    std::int32_t freezingThreshold = 6;
    bool automaticIdentification = true;
    std::uint8_t addFingerprintsMode = kAddSingleFinger;
    bool pictureShown = false;
    bool mainWindowMaximized = true;
    WindowRect mainWindowRect;
    float lineRatio = 1.0f;
    float compaqRatio = 1.0f;
    bool qualityControlEnrollment = true;
    bool qualityControlFreezing = false;
    std::int32_t scannerType = kScannerCompaq;
    float uareuRatio = 1.0f;
    float fileRatio = 1.0f;
    std::int32_t lptPortAddress = kLptPort278;
    std::int32_t enrollmentSlider = 3; // shown and kept, used by nothing
    std::int32_t matchingSlider = 1;
    std::int32_t qualityControlSlider = 1;
    bool fullSearch = false;
    // False acceptance choices: 0 "0.1%", 1 "0.01%", 2 "0.001%", 3 "0.0001%".
    std::int32_t qualityControlFalseAcceptance = 2;
    std::int32_t matchingFalseAcceptance = 2;

    bool operator==(const AppSettings&) const = default;
};

// What loading and defaulting the settings do beyond the record. The application sets the
// hook once its main window exists; until then the scanner type is only recorded.
struct SettingsHooks {
    // Starts (U.are.U) or stops (Compaq) the USB reader for the given scanner type.
    std::function<void(std::int32_t scannerType)> applyScannerType;
};

// Recomputes the matching and enrollment thresholds from the table.
void ComputeThresholds(AppSettings& settings);

// What the settings give extraction, matching and the searches: the one value the application
// keeps in its context and hands down to every dialog and search.
EngineSettings EngineSettingsFrom(const AppSettings& settings);

// Every default except the main window rectangle, which keeps its value; then the scanner
// type is applied and the algorithm settings recomputed.
void SetDefaultSettings(AppSettings& settings, const SettingsHooks& hooks);

// Reads the settings file of the program folder (or the given file). A missing, short or
// foreign file leaves the defaults; the scanner type is applied as soon as it is read.
void LoadSettings(AppSettings& settings, const SettingsHooks& hooks);
void LoadSettings(AppSettings& settings, const SettingsHooks& hooks, const QString& path);
// The same on the bytes of a settings file.
void LoadSettingsFromBytes(AppSettings& settings, const SettingsHooks& hooks, const QByteArray& bytes);

// Replaces the settings file with the record; false when the file cannot be created or a
// write fails (writing stops there, and the old file stays as it was).
bool SaveSettings(const AppSettings& settings);
bool SaveSettings(const AppSettings& settings, const QString& path);
