#pragma once

#include <array>

// The tables, indexes and code rows of the fingerprint database, as the system writes them.
// They go to the engine through EngineSql.

// Run in this order on every open; on a database that has them each one fails, harmlessly.
extern const std::array<const char*, 17> kSchemaStatements;

// The tables read by the schema check, in its order, each as "select * from <table>".
extern const std::array<const char*, 7> kCheckedTables;
inline constexpr const char* kSelectAllFrom = "select * from ";

// Code rows of an empty HANDS table: codes 1 and 2, then code 3, the unknown hand, whose text is
// bound from LangText 5252. Likewise FINGERS: codes 1 to 5, then 6, the unknown finger.
extern const std::array<const char*, 2> kHandSeedStatements;
inline constexpr const char* kUnknownHandStatement = "insert into HANDS (DESRIPTION) values (?)";
extern const std::array<const char*, 5> kFingerSeedStatements;
inline constexpr const char* kUnknownFingerStatement = "insert into FINGERS (DESCRIPTION) values (?)";
inline constexpr int kUnknownHand = 3;
inline constexpr int kUnknownFinger = 6;
inline constexpr int kCodeTextWidth = 50;
inline constexpr int kUnknownText = 5252;

// The working tables with the columns the record operations read and write, in column order;
// opening fails when one of them cannot be read.
struct WorkingSet {
    const char* table;
    const char* columns;
};
extern const std::array<WorkingSet, 7> kWorkingSets;
