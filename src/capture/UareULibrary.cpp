#include "capture/UareULibrary.h"

#include <dlfcn.h>

CUareULibrary::~CUareULibrary() { Unload(); }

bool CUareULibrary::Load(const std::string& path)
{
    Unload();
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr)
        return false;
    bool complete = true;
#define LORVANE_FT_BIND(name)                                                   \
    name = reinterpret_cast<name##_t>(dlsym(m_handle, #name));                 \
    complete = complete && name != nullptr;
    LORVANE_FT_ENTRY_POINTS(LORVANE_FT_BIND)
#undef LORVANE_FT_BIND
    if (!complete)
        Unload();
    return complete;
}

void CUareULibrary::Unload()
{
#define LORVANE_FT_CLEAR(name) name = nullptr;
    LORVANE_FT_ENTRY_POINTS(LORVANE_FT_CLEAR)
#undef LORVANE_FT_CLEAR
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
}
