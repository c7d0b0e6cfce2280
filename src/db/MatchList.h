#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The matches of one search as parallel lists: entry i of every list belongs to match i. The
// owner's texts stay empty until the search fills them in after the scan.
struct MatchList {
    std::vector<std::uint32_t> FPID;
    std::vector<std::uint32_t> PERID;
    std::vector<std::uint32_t> similarity;
    std::vector<QString> NAME;
    std::vector<QString> SURNAME;
    std::vector<QString> PERDESC;
    std::vector<QString> FPDESC;
    // Whether the match is on a template imported from another system's record, which was held
    // against the threshold of imported templates.
    std::vector<bool> imported;
    std::int32_t best = 0; // highest similarity; among equal ones the earliest
    std::int32_t count = 0;

    void Append(std::uint32_t fpid, std::uint32_t perid, std::uint32_t score, const QString& fpdesc,
                bool importedTemplate = false)
    {
        FPID.push_back(fpid);
        PERID.push_back(perid);
        similarity.push_back(score);
        NAME.emplace_back();
        SURNAME.emplace_back();
        PERDESC.emplace_back();
        FPDESC.push_back(fpdesc);
        imported.push_back(importedTemplate);
        if (count == 0 || score > similarity[static_cast<std::size_t>(best)])
            best = count;
        ++count;
    }

    // An index outside the list removes nothing.
    void Remove(std::int32_t i)
    {
        if (i < 0 || i >= count)
            return;
        const auto at = static_cast<std::ptrdiff_t>(i);
        FPID.erase(FPID.begin() + at);
        PERID.erase(PERID.begin() + at);
        similarity.erase(similarity.begin() + at);
        NAME.erase(NAME.begin() + at);
        SURNAME.erase(SURNAME.begin() + at);
        PERDESC.erase(PERDESC.begin() + at);
        FPDESC.erase(FPDESC.begin() + at);
        imported.erase(imported.begin() + at);
        --count;
        best = 0;
        for (std::int32_t j = 1; j < count; ++j) {
            if (similarity[static_cast<std::size_t>(j)] > similarity[static_cast<std::size_t>(best)])
                best = j;
        }
    }
};
