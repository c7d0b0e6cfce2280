#pragma once

#include "capture/UareUCalls.h"

#include <string>

// A reader library bound at run time: every entry point or none.
class CUareULibrary {
public:
    CUareULibrary() = default;
    ~CUareULibrary();
    CUareULibrary(const CUareULibrary&) = delete;
    CUareULibrary& operator=(const CUareULibrary&) = delete;

    // Loads the file and binds the 24 names; false (and nothing kept loaded) when the file cannot
    // be loaded or one name is missing.
    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

#define LORVANE_FT_MEMBER(name) name##_t name = nullptr;
    LORVANE_FT_ENTRY_POINTS(LORVANE_FT_MEMBER)
#undef LORVANE_FT_MEMBER

private:
    void* m_handle = nullptr;
};
