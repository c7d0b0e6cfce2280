#include "app/DefaultTexts.h"
#include "app/TextIds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// The naming rule of scripts/gen-text-ids: the first six words (letters and digits; '&' marks
// dropped, line breaks split words) in CamelCase.
std::string NameOfText(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == '&')
            continue;
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    std::string name;
    for (std::size_t i = 0; i < words.size() && i < 6; ++i) {
        std::string w = words[i];
        w[0] = char(std::toupper(static_cast<unsigned char>(w[0])));
        name += w;
    }
    return name.empty() ? "Blank" : name;
}

struct Named {
    const char* name;
    std::int32_t number;
};

#define LORVANE_TEXT_ID_ENTRY(name, number) Named{#name, number},
constexpr Named kNamed[] = {LORVANE_TEXT_IDS(LORVANE_TEXT_ID_ENTRY)};
#undef LORVANE_TEXT_ID_ENTRY

} // namespace

// Each constant names the text its name spells, so a mistyped number cannot hide behind a
// plausible name; and every built-in text has its constant.
TEST(TextIdsTest, EveryNameSpellsItsText)
{
    std::set<std::string> seen;
    std::size_t i = 0;
    for (const DefaultText& text : DefaultTexts()) {
        ASSERT_LT(i, std::size(kNamed)) << "no constant for " << text.number;
        const Named& named = kNamed[i++];
        ASSERT_EQ(named.number, text.number);
        std::string expected = NameOfText(text.text);
        if (seen.count(expected) != 0 || std::isdigit(static_cast<unsigned char>(expected[0])) != 0)
            expected = (std::isdigit(static_cast<unsigned char>(expected[0])) != 0 ? "T" : "") + expected +
                       std::to_string(text.number);
        seen.insert(NameOfText(text.text));
        seen.insert(expected);
        EXPECT_EQ(named.name, expected) << text.number << " \"" << text.text << "\"";
    }
    EXPECT_EQ(i, std::size(kNamed));
}

TEST(TextIdsTest, ConstantsAreTheNumbers)
{
    static_assert(TextId::kOperations == 5048);
    EXPECT_STREQ(FindDefaultText(TextId::kCanNotConnectToTheDatabase), "Can not connect to the database ");
}
