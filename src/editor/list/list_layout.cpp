// The two record layouts of an insurance list, declared once. Layout 0 is layout 1 without the
// fields marked kLayout1Only, with DSW_EDATE required and another label for DSW_TOTL. The columns
// of today's lists come last, marked kWhenInFile.
#include "editor/list/list_layout.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {

using enum Presence;
using enum Requirement;

// Worker fields in declared order. The three kWhenInFile columns reuse grid positions 8, 10 and 13
// (those of DSW_ROOZ, DSW_MAZ and DSW_BIME), so the stable sort in gridPlacementOrder puts each
// one right after the field it shares a position with. Positions 1 to 4 (PER_NATCOD, DSW_FNAME,
// DSW_LNAME, DSW_ID1) carry kFrozen.
constexpr std::array kWorkerFields = std::to_array<ListFieldDecl>({
    {"DSW_ID", ValueKind::String, 10, kBothLayouts, kRequired, "شماره كارگاه", {}, false, {24, 76, 0}},
    {"DSW_YY", ValueKind::Int16, 4, kBothLayouts, kRequired, "سال", {}, false, {25, 45, 0}},
    {"DSW_MM", ValueKind::Int16, 2, kBothLayouts, kRequired, "ماه", {}, false, {26, 24, 0}},
    {"DSW_LISTNO", ValueKind::String, 12, kBothLayouts, kRequired, "شماره ليست", {}, false, {27, 0, 0}},
    {"DSW_ID1", ValueKind::String, 8, kBothLayouts, kRequired, "شماره بيمه", {}, false, {4, 81, kFrozen}},
    {"DSW_FNAME", ValueKind::String, 60, kBothLayouts, kRequired, "نام", {}, true, {2, 63, kFrozen}},
    {"DSW_LNAME", ValueKind::String, 60, kBothLayouts, kRequired, "نام خانوادگي", {}, true, {3, 74, kFrozen}},
    {"DSW_DNAME", ValueKind::String, 60, kBothLayouts, kOptional, "نام پدر", {}, true, {16, 63, 0}},
    {"DSW_IDNO", ValueKind::String, 15, kBothLayouts, kRequired, "شماره شناسنامه", {}, false, {17, 63, 0}},
    {"DSW_IDPLC", ValueKind::String, 30, kBothLayouts, kOptional, "محل صدور", {}, true, {18, 121, 0}},
    {"DSW_IDATE", ValueKind::String, 8, kBothLayouts, kOptional, "تاريخ صدور", {}, false, {19, 0, 0}},
    {"DSW_BDATE", ValueKind::String, 8, kLayout1Only, kRequired, "تاريخ تولد", {}, false, {20, 0, 0}},
    {"DSW_SEX", ValueKind::String, 3, kBothLayouts, kRequired, "جنيست", {}, true, {21, 44, 0}},
    {"DSW_NAT", ValueKind::String, 10, kBothLayouts, kRequired, "مليت", {}, true, {15, 0, 0}},
    {"DSW_OCP", ValueKind::String, 50, kBothLayouts, kOptional, "شغل", {}, true, {23, 158, 0}},
    {"DSW_SDATE", ValueKind::String, 8, kBothLayouts, kOptional, "شروع بكار", {}, false, {5, 55, 0}},
    {"DSW_EDATE", ValueKind::String, 8, kBothLayouts, kRequiredInLayout0, "ترك كار", {}, false, {6, 51, 0}},
    {"DSW_DD", ValueKind::Int16, 2, kBothLayouts, kRequired, "كاركرد", {}, false, {7, 29, kSummed}},
    {"DSW_ROOZ", ValueKind::Int64, 12, kBothLayouts, kRequired, "دستمزد روزانه", {}, false, {8, 0, kSummed}},
    {"DSW_MAH", ValueKind::Int64, 12, kBothLayouts, kRequired, "دستمزد ماهانه", {}, false, {9, 0, kReadOnlyCell | kSummed}},
    {"DSW_MAZ", ValueKind::Int64, 12, kBothLayouts, kRequired, "مزاياي ماهانه مشمول", {}, false, {10, 0, kSummed}},
    {"DSW_MASH", ValueKind::Int64, 12, kBothLayouts, kRequired, "جمع دستمزد و مزاياي ماهانه مشمول", {}, false, {11, 0, kReadOnlyCell | kSummed}},
    {"DSW_TOTL", ValueKind::Int64, 12, kBothLayouts, kRequired, "جمع دستمزد و مزاياي ماهانه مشمول و غير مشمول", "جمع دستمزد و مزاياي ماهانه مشمولو غير مشمول", false, {12, 0, kSummed}},
    {"DSW_BIME", ValueKind::Int64, 12, kBothLayouts, kRequired, "سهم بيمه شده", {}, false, {13, 0, kSummed}},
    {"DSW_PRATE", ValueKind::Int16, 2, kBothLayouts, kOptional, "پورسانتاژ", {}, false, {14, 53, 0}},
    {"DSW_JOB", ValueKind::String, 6, kLayout1Only, kRequired, "كد شغل", {}, false, {22, 45, 0}},
    {"PER_NATCOD", ValueKind::String, 10, kLayout1Only, kRequired, "كد ملي", {}, false, {1, 73, kFrozen}},
    {"DSW_INC", ValueKind::Int64, 12, kWhenInFile, kOptional, "پايه سنوات روزانه", {}, false, {8, 0, kSummed}},
    {"DSW_SPOUSE", ValueKind::Int64, 12, kWhenInFile, kOptional, "حق تاهل", {}, false, {10, 0, kSummed}},
    {"DSW_BIME20", ValueKind::Int64, 12, kWhenInFile, kOptional, "سهم كارفرما", {}, false, {13, 0, kReadOnlyCell | kSummed}},
});

// Header fields, where the grid position is a row. The kWhenInFile rows share rows 13, 14 and 18
// with DSK_TMAH, DSK_TMAZ and DSK_TKOSO and sort after them.
constexpr std::array kHeaderFields = std::to_array<ListFieldDecl>({
    {"DSK_ID", ValueKind::String, 10, kBothLayouts, kOptional, "شماره كارگاه", {}, false, {1, 0, 0}},
    {"DSK_NAME", ValueKind::String, 30, kBothLayouts, kOptional, "نام كارگاه", {}, true, {2, 0, 0}},
    {"DSK_FARM", ValueKind::String, 30, kBothLayouts, kOptional, "كارفرما", {}, true, {3, 0, 0}},
    {"DSK_ADRS", ValueKind::String, 40, kBothLayouts, kOptional, "نشاني كارگاه", {}, true, {4, 0, 0}},
    {"DSK_KIND", ValueKind::Int16, 1, kBothLayouts, kOptional, "نوع ليست", {}, false, {5, 0, kRightJustifiedLabel}},
    {"DSK_YY", ValueKind::Int16, 4, kBothLayouts, kOptional, "سال", {}, false, {6, 0, kRightJustifiedLabel}},
    {"DSK_MM", ValueKind::Int16, 2, kBothLayouts, kOptional, "ماه", {}, false, {7, 0, kRightJustifiedLabel}},
    {"DSK_LISTNO", ValueKind::String, 12, kBothLayouts, kOptional, "شماره ليست", {}, false, {8, 0, 0}},
    {"DSK_DISC", ValueKind::String, 30, kBothLayouts, kOptional, "شرح ليست", {}, true, {9, 0, 0}},
    {"DSK_NUM", ValueKind::Int32, 5, kBothLayouts, kOptional, "تعداد نفرات ليست", {}, false, {10, 0, kRightJustifiedLabel}},
    {"DSK_TDD", ValueKind::Int32, 6, kBothLayouts, kOptional, "جمع روزها", {}, false, {11, 0, kRightJustifiedLabel}},
    {"DSK_TROOZ", ValueKind::Int64, 12, kBothLayouts, kOptional, "جمع دستمزد روزانه", {}, false, {12, 0, 0}},
    {"DSK_TMAH", ValueKind::Int64, 12, kBothLayouts, kOptional, "جمع دستمزد ماهانه", {}, false, {13, 0, 0}},
    {"DSK_TMAZ", ValueKind::Int64, 12, kBothLayouts, kOptional, "جمع مزاياي ماهانه مشمول", {}, false, {14, 0, 0}},
    {"DSK_TMASH", ValueKind::Int64, 12, kBothLayouts, kOptional, "جمع دستمزد و مزاياي ماهانه مشمول", {}, false, {15, 0, 0}},
    {"DSK_TTOTL", ValueKind::Int64, 12, kBothLayouts, kOptional, "جمع دستمزد و مزاياي ماهانه مشمول و غير مشمول", {}, false, {16, 0, 0}},
    {"DSK_TBIME", ValueKind::Int64, 12, kBothLayouts, kOptional, "جمع سهم بيمه شده", {}, false, {17, 0, 0}},
    {"DSK_TKOSO", ValueKind::Int64, 12, kBothLayouts, kOptional, "جمع سهم كارفرما", {}, false, {18, 0, 0}},
    {"DSK_BIC", ValueKind::Int64, 12, kBothLayouts, kOptional, "جمع بيمه بيكاري", {}, false, {19, 0, 0}},
    {"DSK_RATE", ValueKind::Int32, 5, kBothLayouts, kOptional, "جمع حق بيمه", {}, false, {20, 0, kRightJustifiedLabel}},
    {"DSK_PRATE", ValueKind::Int16, 2, kBothLayouts, kOptional, "پورسانتاژ", {}, false, {21, 0, kRightJustifiedLabel}},
    {"DSK_BIMH", ValueKind::Int64, 12, kLayout1Only, kOptional, "حق بيمه مشاغل 4%", {}, false, {22, 0, 0}},
    {"MON_PYM", ValueKind::String, 3, kLayout1Only, kOptional, "رديف پيمان", {}, false, {23, 0, 0}},
    {"DSK_INC", ValueKind::Int64, 12, kWhenInFile, kOptional, "جمع پايه سنوات", {}, false, {13, 0, 0}},
    {"DSK_SPOUSE", ValueKind::Int64, 12, kWhenInFile, kOptional, "جمع حق تاهل", {}, false, {14, 0, 0}},
    {"DSK_TBIM20", ValueKind::Int64, 12, kWhenInFile, kOptional, "جمع سهم كارفرما 20%", {}, false, {18, 0, 0}},
});

// Whether a layout declares a field, leaving out today's columns: layout 1 takes kBothLayouts and
// kLayout1Only, layout 0 only kBothLayouts.
bool inLayout(const ListFieldDecl& decl, ListLayout layout) {
    // Today's columns depend on the file, not the layout, so no layout counts them as declared;
    // they are added through todaysColumns or answered by layoutHasField.
    if (decl.presence == kWhenInFile) return false;
    return layout == ListLayout::Layout1 || decl.presence == kBothLayouts;
}

// The requirement and the label are the only parts of a declaration that vary by layout.
LayoutField resolve(const ListFieldDecl& decl, ListLayout layout) {
    const bool layout0 = layout == ListLayout::Layout0;
    // kRequiredInLayout0 counts only in layout 0, so DSW_EDATE is required there and optional in
    // layout 1. A non-empty layout0Label replaces the label only in layout 0, and among the
    // declared entries only DSW_TOTL has one.
    return LayoutField{
        decl.name,
        decl.kind,
        decl.width,
        decl.required == kRequired || (layout0 && decl.required == kRequiredInLayout0),
        layout0 && !decl.layout0Label.empty() ? decl.layout0Label : decl.label,
        decl.iranSystem,
        decl.grid,
    };
}

}  // namespace

// Any table other than Header yields the worker fields.
std::span<const ListFieldDecl> listFieldDecls(ListTable table) {
    if (table == ListTable::Header) return kHeaderFields;
    return kWorkerFields;
}

// Declared order is kept, so the result follows the record's field order rather than the grid's.
std::vector<LayoutField> layoutFields(ListLayout layout, ListTable table) {
    std::vector<LayoutField> fields;
    for (const ListFieldDecl& decl : listFieldDecls(table)) {
        if (inLayout(decl, layout)) fields.push_back(resolve(decl, layout));
    }
    return fields;
}

// Resolved as layout 1. These entries are optional and have no layout-0 label, so either layout
// would give the same fields.
std::vector<LayoutField> todaysColumns(ListTable table) {
    std::vector<LayoutField> fields;
    for (const ListFieldDecl& decl : listFieldDecls(table)) {
        if (decl.presence == kWhenInFile) fields.push_back(resolve(decl, ListLayout::Layout1));
    }
    return fields;
}

// Names only, in declared order: DSW_BDATE, DSW_JOB and PER_NATCOD for the worker table; DSK_BIMH
// and MON_PYM for the header.
std::vector<std::string_view> layout1OnlyFields(ListTable table) {
    std::vector<std::string_view> names;
    for (const ListFieldDecl& decl : listFieldDecls(table)) {
        if (decl.presence == kLayout1Only) names.push_back(decl.name);
    }
    return names;
}

// Layout 1 leaves out only kWhenInFile entries, so adding today's columns covers every
// declaration. stable_sort keeps declared order among equal positions, which places each column of
// today's lists after its partner.
std::vector<LayoutField> gridPlacementOrder(ListTable table) {
    std::vector<LayoutField> fields = layoutFields(ListLayout::Layout1, table);
    for (const LayoutField& column : todaysColumns(table)) fields.push_back(column);
    std::stable_sort(fields.begin(), fields.end(),
                     [](const LayoutField& a, const LayoutField& b) { return a.grid.position < b.grid.position; });
    return fields;
}

// Counts from the first column and stops at the first one without kFrozen, so a frozen column
// after a gap is not counted. As declared, positions 1 to 4 are frozen and position 5 (DSW_SDATE)
// is not, which gives 4.
int frozenWorkerColumns() {
    int count = 0;
    for (const LayoutField& field : gridPlacementOrder(ListTable::Worker)) {
        if ((field.grid.flags & kFrozen) == 0) break;
        ++count;
    }
    return count;
}

// A name the table does not declare returns true. For example, DSW_BDATE is kLayout1Only, so it
// gives false in layout 0, while DSW_SPOUSE is kWhenInFile and gives true in either layout.
bool layoutHasField(ListLayout layout, ListTable table, std::string_view field) {
    for (const ListFieldDecl& decl : listFieldDecls(table)) {
        if (decl.name == field) return decl.presence == kWhenInFile || inLayout(decl, layout);
    }
    return true;
}

// Both indexes are booleans converted to 0 or 1: layout 0's worker table gives kNames[0][1],
// "DSKWOR0", and layout 1's header gives "DSKKAR1".
std::string_view tableObjectName(ListLayout layout, ListTable table) {
    static constexpr std::string_view kNames[2][2] = {{"DSKKAR0", "DSKWOR0"}, {"DSKKAR1", "DSKWOR1"}};
    return kNames[layout == ListLayout::Layout1][table == ListTable::Worker];
}

}  // namespace editor
