#pragma once

#include "extract/FeatureSet.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <vector>

// Extracting a whole shared set takes seconds (tens of seconds under the sanitizers), and every
// test process of a program asks for it again. The features are kept beside the test program,
// in a file named after the program's own size and time of writing: a relinked program (any
// change of the extractor) extracts afresh, and a program reads only what it wrote itself.
namespace real_print_cache {

static_assert(std::is_trivially_copyable_v<FeatureSet>);
inline constexpr char kMagic[8] = {'L', 'R', 'P', 'C', 'A', 'C', 'H', '1'};

struct Entry {
    std::string name;
    FeatureSet features;
};

// Where the features of one set are kept for this program: the file, and what the names of
// this program's files begin with (program) and of this link's (link).
struct Location {
    std::filesystem::path file;
    std::string program;
    std::string link;
};

inline std::optional<Location> Locate(const std::string& setName)
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    const auto size = std::filesystem::file_size(program, error);
    if (error)
        return std::nullopt;
    const auto written = std::filesystem::last_write_time(program, error);
    if (error)
        return std::nullopt;
    Location at;
    at.program = program.filename().string() + "-";
    at.link = at.program + std::to_string(size) + "-" + std::to_string(written.time_since_epoch().count()) + "-";
    at.file = program.parent_path() / ".real-prints" / (at.link + setName);
    return at;
}

// The files an earlier link of the same program left: they can never be read again.
inline void RemoveOlder(const Location& at)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(at.file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(at.program) && !name.starts_with(at.link))
            std::filesystem::remove(entry.path(), error);
    }
}

// The cached features of exactly these prints (names in order), or nothing.
inline std::optional<std::vector<Entry>> Read(const std::filesystem::path& file, const std::vector<std::string>& names)
{
    std::ifstream in(file, std::ios::binary);
    char magic[sizeof kMagic] = {};
    std::uint32_t count = 0;
    if (!in.read(magic, sizeof magic) || std::string(magic, sizeof magic) != std::string(kMagic, sizeof kMagic) ||
        !in.read(reinterpret_cast<char*>(&count), sizeof count) || count != names.size())
        return std::nullopt;
    std::vector<Entry> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        if (!in.read(reinterpret_cast<char*>(&length), sizeof length) || length != names[i].size())
            return std::nullopt;
        entries[i].name.resize(length);
        if (!in.read(entries[i].name.data(), length) || entries[i].name != names[i] ||
            !in.read(reinterpret_cast<char*>(&entries[i].features), sizeof(FeatureSet)))
            return std::nullopt;
    }
    return entries;
}

// Written under a name of its own, then renamed: test processes running at once each find
// either no file or a whole one.
inline void Write(const Location& at, const std::vector<Entry>& entries)
{
    const std::filesystem::path& file = at.file;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const auto partial = file.string() + "." + std::to_string(getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const auto count = static_cast<std::uint32_t>(entries.size());
        out.write(kMagic, sizeof kMagic);
        out.write(reinterpret_cast<const char*>(&count), sizeof count);
        for (const Entry& entry : entries) {
            const auto length = static_cast<std::uint32_t>(entry.name.size());
            out.write(reinterpret_cast<const char*>(&length), sizeof length);
            out.write(entry.name.data(), length);
            out.write(reinterpret_cast<const char*>(&entry.features), sizeof(FeatureSet));
        }
        if (!out.flush())
            return (void)std::remove(partial.c_str());
    }
    std::filesystem::rename(partial, file, error);
    if (error)
        std::remove(partial.c_str());
    else
        RemoveOlder(at);
}

} // namespace real_print_cache
