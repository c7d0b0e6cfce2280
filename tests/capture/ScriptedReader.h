#pragma once

#include "ScriptedReaderLibrary.h"

#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <cstdint>
#include <vector>

// What the program says about the reader.
inline const QString kReaderWarning = QStringLiteral("WARNING");
inline const QString kCanNotAccessReader = QStringLiteral("Can not access U.are.U scanner");
inline const QString kMoreThanOneReader = QStringLiteral(
    "More than one scanner is connected to the computer.\nThis version works only with single scanner connected.");
inline const QString kReaderConnected =
    QStringLiteral("UareU scanner is connected to the computer.\nStarting capturing from it.");
inline const QString kReaderDisconnected =
    QStringLiteral("UareU scanner is disconnected from the computer.\nCapturing from the scanner will be stpped.");

// The scripting calls of the test reader library, from the same loaded copy the program binds
// (dlopen of one file answers one copy).
struct ScriptedLibrary {
    explicit ScriptedLibrary(const char* path = SCRIPTED_READER) : handle(dlopen(path, RTLD_NOW)) {}
    ~ScriptedLibrary() { dlclose(handle); }
    ScriptedLibrary(const ScriptedLibrary&) = delete;
    ScriptedLibrary& operator=(const ScriptedLibrary&) = delete;
    template <typename T> T Get(const char* name) { return reinterpret_cast<T>(dlsym(handle, name)); }
    void Reset(std::int32_t readers, std::int32_t gray = 255, std::int32_t a = 4, std::int32_t b = 3,
               std::int32_t orientation = 0)
    {
        Get<Scripted_Reset_t>("Scripted_Reset")(readers, gray, a, b, orientation);
    }
    void Place(const std::vector<std::uint8_t>& pixels) { Get<Scripted_PlaceFinger_t>("Scripted_PlaceFinger")(pixels.data()); }
    void SetReaders(std::int32_t readers, std::int32_t kind) { Get<Scripted_SetReaders_t>("Scripted_SetReaders")(readers, kind); }
    QString Calls() { return QString::fromLatin1(Get<Scripted_Calls_t>("Scripted_Calls")()); }
    int Count(const char* call) { return int(Calls().split(QLatin1Char('\n')).count(QLatin1String(call))); }
    void* handle;
};
