// The two layouts as declared, and the table objects built from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "dataset/numeric_fields.h"
#include "dataset/string_field.h"
#include "editor/list/list_tables.h"
#include "editor/list/list_layout.h"

namespace editor {
namespace {

// Layout 1 has three more worker fields and two more header fields than Layout 0; the next test
// names them.
TEST(ListLayout, FieldCountsOfBothLayouts) {
    struct Case {
        ListLayout layout;
        ListTable table;
        std::size_t count;
    };
    const Case cases[] = {
        {ListLayout::Layout1, ListTable::Worker, 27},
        {ListLayout::Layout1, ListTable::Header, 23},
        {ListLayout::Layout0, ListTable::Worker, 24},
        {ListLayout::Layout0, ListTable::Header, 21},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layoutFields(c.layout, c.table).size(), c.count)
            << tableObjectName(c.layout, c.table);
    }
}

// A two-pointer walk over both lists in Layout 1 order: z advances only when the names match, so
// any Layout 1 field absent from Layout 0 lands in missing.
TEST(ListLayout, LayoutZeroDiffersInExactlyItsListedPoints) {
    const auto one = layoutFields(ListLayout::Layout1, ListTable::Worker);
    const auto zero = layoutFields(ListLayout::Layout0, ListTable::Worker);
    std::set<std::string_view> missing;
    std::size_t z = 0;
    for (const LayoutField& field : one) {
        if (z < zero.size() && zero[z].name == field.name) {
            const LayoutField& other = zero[z++];
            EXPECT_EQ(other.kind, field.kind) << field.name;
            EXPECT_EQ(other.width, field.width) << field.name;
            EXPECT_EQ(other.iranSystem, field.iranSystem) << field.name;
            // The only difference in required flags is DSW_EDATE, which Layout 0 requires and
            // Layout 1 does not.
            EXPECT_EQ(other.required, field.required || field.name == "DSW_EDATE") << field.name;
            if (field.name == "DSW_TOTL") {
                // Layout 0's label for DSW_TOTL lacks the space between two words, and the test
                // holds both spellings exactly.
                EXPECT_EQ(other.label, "جمع دستمزد و مزاياي ماهانه مشمولو غير مشمول");
                EXPECT_EQ(field.label, "جمع دستمزد و مزاياي ماهانه مشمول و غير مشمول");
            } else {
                EXPECT_EQ(other.label, field.label) << field.name;
            }
        } else {
            missing.insert(field.name);
        }
    }
    // If z stops short, some Layout 0 field appeared out of Layout 1's order or under a name
    // Layout 1 lacks.
    EXPECT_EQ(z, zero.size()) << "layout 0 keeps layout 1's order";
    EXPECT_EQ(missing, (std::set<std::string_view>{"DSW_BDATE", "DSW_JOB", "PER_NATCOD"}));
    // Index 16 of Layout 1's worker fields is DSW_EDATE.
    EXPECT_FALSE(one[16].required) << "DSW_EDATE is optional in layout 1";

    const auto headerOne = layoutFields(ListLayout::Layout1, ListTable::Header);
    const auto headerZero = layoutFields(ListLayout::Layout0, ListTable::Header);
    // Layout 0's header is a prefix of Layout 1's; the two extra fields sit at indices 21 and 22.
    ASSERT_EQ(headerOne.size(), headerZero.size() + 2);
    for (std::size_t i = 0; i < headerZero.size(); ++i) EXPECT_EQ(headerZero[i].name, headerOne[i].name);
    EXPECT_EQ(headerOne[21].name, "DSK_BIMH");
    EXPECT_EQ(headerOne[22].name, "MON_PYM");
    for (const LayoutField& field : headerOne) EXPECT_FALSE(field.required) << field.name;
}

// The columns of each table in grid order, without the columns of today's lists.
std::vector<LayoutField> withoutTodaysColumns(std::vector<LayoutField> fields, ListTable table) {
    // Removes any field whose name matches one of today's columns for that table, so the remaining
    // grid can be compared with the fixed layout.
    std::erase_if(fields, [&](const LayoutField& field) {
        for (const LayoutField& today : todaysColumns(table))
            if (today.name == field.name) return true;
        return false;
    });
    return fields;
}

TEST(ListLayout, WorkerGridPlacesEveryFieldOnceWithTheFirstFourFrozen) {
    // With today's columns removed, the worker grid has exactly Layout 1's 27 fields, at one-based
    // positions 1 to 27.
    const auto columns = withoutTodaysColumns(gridPlacementOrder(ListTable::Worker), ListTable::Worker);
    ASSERT_EQ(columns.size(), 27u);
    for (std::size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(columns[i].grid.position, static_cast<int>(i) + 1);
    EXPECT_EQ(columns[0].name, "PER_NATCOD");
    EXPECT_EQ(columns[0].grid.width, 73);
    EXPECT_EQ(columns[3].name, "DSW_ID1");
    EXPECT_EQ(columns[26].name, "DSW_LISTNO");
    EXPECT_EQ(columns[26].grid.width, 0) << "default width";
    // The four frozen columns are the first four in grid order, from PER_NATCOD through DSW_ID1.
    EXPECT_EQ(frozenWorkerColumns(), 4);
    std::set<std::string_view> readOnly;
    // The read-only set is taken over the full grid, today's columns included, which is why
    // DSW_BIME20 appears in it.
    for (const LayoutField& column : gridPlacementOrder(ListTable::Worker))
        if (column.grid.flags & kReadOnlyCell) readOnly.insert(column.name);
    EXPECT_EQ(readOnly, (std::set<std::string_view>{"DSW_MAH", "DSW_MASH", "DSW_BIME20"})) << "the derived amounts";
    // These are the same three worker fields the Layout 0 comparison found missing.
    EXPECT_EQ(layout1OnlyFields(ListTable::Worker), (std::vector<std::string_view>{"DSW_BDATE", "DSW_JOB", "PER_NATCOD"}));
}

// Today's columns: optional, titled in the insurer's words, each placed right after the column
// it belongs to, and part of no layout's fixed fields.
TEST(ListLayout, TodaysColumnsStandAfterTheColumnsTheyBelongTo) {
    struct Case {
        ListTable table;
        std::string_view field;
        std::string_view label;
        std::string_view follows;
    };
    const Case cases[] = {
        {ListTable::Worker, "DSW_INC", "پايه سنوات روزانه", "DSW_ROOZ"},
        {ListTable::Worker, "DSW_SPOUSE", "حق تاهل", "DSW_MAZ"},
        {ListTable::Worker, "DSW_BIME20", "سهم كارفرما", "DSW_BIME"},
        {ListTable::Header, "DSK_INC", "جمع پايه سنوات", "DSK_TMAH"},
        {ListTable::Header, "DSK_SPOUSE", "جمع حق تاهل", "DSK_TMAZ"},
        {ListTable::Header, "DSK_TBIM20", "جمع سهم كارفرما 20%", "DSK_TKOSO"},
    };
    for (const Case& c : cases) {
        const auto order = gridPlacementOrder(c.table);
        const auto at = std::find_if(order.begin(), order.end(), [&](const LayoutField& f) { return f.name == c.field; });
        ASSERT_NE(at, order.end()) << c.field;
        // The column cannot be first, so std::prev on it stays inside the vector.
        ASSERT_NE(at, order.begin());
        EXPECT_EQ(std::prev(at)->name, c.follows) << c.field;
        EXPECT_EQ(at->label, c.label);
        EXPECT_FALSE(at->required) << c.field;
        // Every one of today's columns is a 64-bit amount.
        EXPECT_EQ(at->kind, ValueKind::Int64) << c.field;
        // None of today's columns may appear among either layout's fixed fields.
        for (const ListLayout layout : {ListLayout::Layout0, ListLayout::Layout1}) {
            for (const LayoutField& fixed : layoutFields(layout, c.table)) EXPECT_NE(fixed.name, c.field);
        }
    }
}

TEST(ListLayout, HeaderGridRowsFollowTheDeclaredOrderWithRightJustifiedCountLabels) {
    // With today's columns removed, the header grid rows must follow Layout 1's declared header
    // order one for one.
    const auto rows = withoutTodaysColumns(gridPlacementOrder(ListTable::Header), ListTable::Header);
    const auto declared = layoutFields(ListLayout::Layout1, ListTable::Header);
    ASSERT_EQ(rows.size(), declared.size());
    std::set<std::string_view> rightJustified;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, declared[i].name);
        // kRightJustifiedLabel is a bit in grid.flags, tested with a bitwise and.
        if (rows[i].grid.flags & kRightJustifiedLabel) rightJustified.insert(rows[i].name);
    }
    EXPECT_EQ(rightJustified, (std::set<std::string_view>{"DSK_KIND", "DSK_YY", "DSK_MM", "DSK_NUM", "DSK_TDD",
                                                          "DSK_RATE", "DSK_PRATE"}));
    EXPECT_EQ(layout1OnlyFields(ListTable::Header), (std::vector<std::string_view>{"DSK_BIMH", "MON_PYM"}));
}

TEST(ListLayout, TableObjectsCarryTheDeclaredFields) {
    struct Case {
        ListLayout layout;
        ListTable which;
    };
    const Case cases[] = {
        {ListLayout::Layout1, ListTable::Header},
        {ListLayout::Layout1, ListTable::Worker},
        {ListLayout::Layout0, ListTable::Header},
        {ListLayout::Layout0, ListTable::Worker},
    };
    // hookCalled records which text hook ran last. marker(id) builds a setter that stores its id,
    // so the number identifies the hook.
    int hookCalled = 0;
    const auto marker = [&hookCalled](int id) {
        return [&hookCalled, id](dataset::Field&, const std::string&) { hookCalled = id; };
    };
    // The first hook, with the three-argument signature, is a no-op. Ids 1 to 4 go to the Iran
    // System, plain text, date and number setters, matching the ternary chain below.
    const TextHooks hooks{[](dataset::Field&, std::string&, bool) {}, marker(1), marker(2), marker(3), marker(4)};
    for (const Case& c : cases) {
        dataset::DbfTable table;
        declareListTable(table, c.layout, c.which, hooks);
        EXPECT_EQ(table.name(), tableObjectName(c.layout, c.which));
        EXPECT_EQ(table.tableLevel(), 4);
        EXPECT_FALSE(table.exclusive());
        const auto fields = layoutFields(c.layout, c.which);
        ASSERT_EQ(table.fieldCount(), static_cast<int>(fields.size()));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const dataset::Field& field = table.field(static_cast<int>(i));
            EXPECT_EQ(field.fieldName(), fields[i].name);
            EXPECT_EQ(field.displayLabel(), fields[i].label);
            EXPECT_EQ(field.required(), fields[i].required) << field.fieldName();
            // Only Iran System fields get a display-text getter, so the getter's presence must
            // equal the flag.
            EXPECT_EQ(static_cast<bool>(field.onGetText), fields[i].iranSystem) << field.fieldName();
            // Iran System fields take their input through the codec, the dates through the
            // calendar, other text fields with Persian digits folded, numbers through their own.
            hookCalled = 0;
            // The field is reached through a const reference, so it is cast to call its setter
            // with an empty string just to see which hook answers.
            if (field.onSetText) field.onSetText(const_cast<dataset::Field&>(field), "");
            // Date fields are recognised only by their name ending in DATE.
            const bool date = field.fieldName().ends_with("DATE");
            const int expectedHook = fields[i].iranSystem                    ? 1
                                     : fields[i].kind != ValueKind::String ? 4
                                     : date                                ? 3
                                                                           : 2;
            EXPECT_EQ(hookCalled, expectedHook) << field.fieldName();
            // Each value kind maps to one dataset type; only string fields also have their width
            // checked as the field size.
            switch (fields[i].kind) {
                case ValueKind::String:
                    EXPECT_EQ(field.dataType(), dataset::ftString) << field.fieldName();
                    EXPECT_EQ(field.size(), fields[i].width) << field.fieldName();
                    break;
                case ValueKind::Int16: EXPECT_EQ(field.dataType(), dataset::ftSmallint) << field.fieldName(); break;
                case ValueKind::Int32: EXPECT_EQ(field.dataType(), dataset::ftInteger) << field.fieldName(); break;
                case ValueKind::Int64: EXPECT_EQ(field.dataType(), dataset::ftLargeint) << field.fieldName(); break;
            }
        }
    }
}

}  // namespace
}  // namespace editor
