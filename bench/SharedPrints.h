#pragma once

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

// The real prints of a set of the shared data folder ("fvc2002-db1b"): its .tif files in name
// order, none when the folder is absent.
inline std::vector<std::filesystem::path> SharedPrintFiles(const char* set)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LORVANE_SHARED_DATA) / set, error))
        if (entry.path().extension() == ".tif")
            files.push_back(entry.path());
    std::ranges::sort(files);
    return files;
}
