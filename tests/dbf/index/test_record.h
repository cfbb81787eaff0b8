// The small record the expression tests evaluate on.
#pragma once

#include "dbf/index/julian_date.h"
#include "dbf/index/memory_record.h"

namespace dbf::index::test {

inline JulianDay day(int year, int month, int dayOfMonth) { return *julianDayFromCivil(year, month, dayOfMonth); }

// NAME C10 "Smith", CITY C8 "Tehran", FIRST C6 "  Ali ", CODE C5 "00123", NOTE C20 blank,
// AGE N3 42, SALARY N10.2 1234.5, BORN D 1982-03-15, HIRED D blank, ACTIVE L .T.;
// record 7, not deleted, today 2024-05-20.
inline MemoryRecord makeTestRecord()
{
    MemoryRecord r;
    r.addField("NAME", ValueType::vtCharacter, 10);
    r.addField("CITY", ValueType::vtCharacter, 8);
    r.addField("FIRST", ValueType::vtCharacter, 6);
    r.addField("CODE", ValueType::vtCharacter, 5);
    r.addField("NOTE", ValueType::vtCharacter, 20);
    r.addField("AGE", ValueType::vtNumeric, 3);
    r.addField("SALARY", ValueType::vtNumeric, 10, 2);
    r.addField("BORN", ValueType::vtDate, 8);
    r.addField("HIRED", ValueType::vtDate, 8);
    r.addField("ACTIVE", ValueType::vtLogical, 1);
    r.set("NAME", Value::character("Smith"));
    r.set("CITY", Value::character("Tehran"));
    r.set("FIRST", Value::character("  Ali "));
    r.set("CODE", Value::character("00123"));
    r.set("AGE", Value::numeric(42));
    r.set("SALARY", Value::numeric(1234.5));
    r.set("BORN", Value::date(day(1982, 3, 15)));
    r.set("ACTIVE", Value::logical(true));
    r.setRecordNumber(7);
    r.setToday(day(2024, 5, 20));
    return r;
}

}  // namespace dbf::index::test
