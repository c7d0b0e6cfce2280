#include "app/LangText.h"
#include "db/IdentificationReport.h"

#include <gtest/gtest.h>

namespace {

// Each line names the threshold its match was held against: an imported template's is higher.
TEST(IdentificationReport, OneLinePerMatchInListOrder)
{
    InitLangText(QString());
    MatchList list;
    EXPECT_EQ(IdentificationReport(list, 60), QString());
    list.Append(12, 7, 143, "right thumb");
    list.Append(3, 9, 200, "left index", true);
    list.SURNAME = {"Smith", "Ab\u00e7defghijklmnopqrstuvwxyz"};
    list.NAME = {"John", "Eve"};
    EXPECT_EQ(IdentificationReport(list, 60),
              "Smith John (PERID = 7) fingerprint:  right thumb(FPID = 12), SIMILARITY = 143/60 \n"
              "Ab\u00e7defghijklmnopqrstuvwxyz Eve (PERID = 9) fingerprint:  left index(FPID = 3), SIMILARITY = 200/80 \n");
    // The best match is announced with at most 20 characters of its surname and name.
    EXPECT_EQ(PersonFoundText(list), "Person found.\nAb\u00e7defghijklmnopqrst");
    list.SURNAME[1] = "Smith";
    EXPECT_EQ(PersonFoundText(list), "Person found.\nSmith Eve");
    ResetLangText();
}

} // namespace
