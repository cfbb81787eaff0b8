// The sample-list generator.
#include "editor/list/list_generator.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>

#include "calendar/persian_date.h"
#include "codecs/iran_system.h"
#include "codecs/national_code.h"
#include "editor/list/header_totals.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/minimum_wages.h"
#include "editor/list/list_year.h"
#include "editor/list/sample_vocabulary.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

using dataset::Variant;

class Dice {
public:
    explicit Dice(std::uint64_t seed) : m_engine(seed) {}
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(m_engine);
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <class T>
    const T& pick(std::span<const T> items) {
        return items[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(items.size()) - 1))];
    }
    std::string digits(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + between(i == 0 ? 1 : 0, 9)));
        return text;
    }

private:
    std::mt19937_64 m_engine;
};

Variant text(std::string_view persian) { return codecs::unicodeToIranSystem(persian); }
Variant plain(std::string value) { return value; }
Variant number(std::int64_t value) { return value; }

// Today's lists keep the year in two digits.
int storedYear(const SampleListOptions& options) {
    return options.columns == ListColumns::Declared ? options.year : storedListYear(options.year, 2);
}

// The daily seniority base of a worker with a year of service or more, and the monthly marriage
// allowance, as the insurer's lists of those years carry them.
std::int64_t dailySeniorityBase(int year) { return year >= 1404 ? 94'000 : 70'000; }
constexpr std::int64_t kMonthlyMarriageAllowance = 5'000'000;
// The allowance is pro-rated over a month of thirty days.
constexpr int kAllowanceMonthDays = 30;

std::string storedDate(int y, int m, int d) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", y, m, d);
    return buffer;
}

std::string randomDate(Dice& dice, int fromYear, int toYear) {
    fromYear = std::min(fromYear, toYear);
    const int y = static_cast<int>(dice.between(fromYear, toYear));
    const int m = static_cast<int>(dice.between(1, 12));
    const int d = static_cast<int>(dice.between(1, calendar::persianDaysInMonth(y, m)));
    return storedDate(y, m, d);
}

// Nine digits and the check digit over them (weights 10 down to 2, modulo 11).
std::string nationalCode(Dice& dice) {
    for (;;) {
        std::string code = std::to_string(dice.between(0, 9)) + dice.digits(8);
        int sum = 0;
        for (int i = 0; i < 9; ++i) sum += (code[static_cast<std::size_t>(i)] - '0') * (10 - i);
        const int remainder = sum % 11;
        code.push_back(static_cast<char>('0' + (remainder < 2 ? remainder : 11 - remainder)));
        if (codecs::isValidNationalCode(code, true)) return code;
    }
}

FieldValues sampleHeader(Dice& dice, const SampleListOptions& options) {
    FieldValues h;
    const std::string workshop = std::string(dice.pick(sample::workshopKinds())) + " " +
                                 std::string(dice.pick(sample::workshopNames()));
    const std::string employer =
        std::string(dice.pick(sample::maleFirstNames())) + " " + std::string(dice.pick(sample::familyNames()));
    const std::string address = std::string(dice.pick(sample::places())) + " " +
                                std::string(dice.pick(sample::streets())) + " پلاك " +
                                std::to_string(dice.between(1, 250));
    h["DSK_ID"] = plain(dice.digits(10));
    h["DSK_NAME"] = text(workshop);
    h["DSK_FARM"] = text(employer);
    h["DSK_ADRS"] = text(address);
    h["DSK_KIND"] = number(0);
    h["DSK_YY"] = number(storedYear(options));
    h["DSK_MM"] = number(options.month);
    h["DSK_LISTNO"] = plain("01");
    h["DSK_DISC"] = text("ليست " + std::string(sample::monthNames()[static_cast<std::size_t>(options.month - 1)]));
    h["DSK_RATE"] = number(options.rate);
    h["DSK_PRATE"] = number(0);
    if (options.layout == ListLayout::Layout1) {
        h["DSK_BIMH"] = number(0);
        h["MON_PYM"] = plain("000");
    }
    return h;
}

FieldValues sampleWorker(Dice& dice, const SampleListOptions& options, const FieldValues& header,
                         std::set<std::string>& insuranceNumbers, std::set<std::string>& nationalCodes) {
    FieldValues w;
    w["DSW_ID"] = header.at("DSK_ID");
    w["DSW_YY"] = number(storedYear(options));
    w["DSW_MM"] = number(options.month);
    w["DSW_LISTNO"] = header.at("DSK_LISTNO");
    std::string insuranceNumber;
    do insuranceNumber = dice.digits(8);
    while (!insuranceNumbers.insert(insuranceNumber).second);
    w["DSW_ID1"] = plain(insuranceNumber);

    const bool female = dice.chance(30);
    w["DSW_FNAME"] = text(dice.pick(female ? sample::femaleFirstNames() : sample::maleFirstNames()));
    w["DSW_LNAME"] = text(dice.pick(sample::familyNames()));
    w["DSW_DNAME"] = text(dice.pick(sample::maleFirstNames()));
    w["DSW_SEX"] = text(female ? kSexFemale : kSexMale);
    w["DSW_NAT"] = text(kIranianNationality);
    const std::string birth = randomDate(dice, options.year - 60, options.year - 19);
    const int birthYear = std::stoi(birth.substr(0, 4));
    w["DSW_IDNO"] = plain(std::to_string(dice.between(1, 9999999)));
    w["DSW_IDPLC"] = text(dice.pick(sample::places()));
    w["DSW_IDATE"] = plain(randomDate(dice, birthYear, std::min(birthYear + 20, options.year)));
    const sample::Occupation& occupation = dice.pick(sample::occupations());
    w["DSW_OCP"] = text(occupation.title);
    // Hired at eighteen or later, within the last fifteen years, before this list's year.
    w["DSW_SDATE"] = plain(randomDate(dice, std::max(birthYear + 18, options.year - 15), options.year - 1));
    if (options.layout == ListLayout::Layout1) {
        w["DSW_BDATE"] = plain(birth);
        w["DSW_JOB"] = plain(std::string(occupation.jobCode));
        // No two workers share a national code, however long the list.
        std::string code;
        do code = nationalCode(dice);
        while (!nationalCodes.insert(code).second);
        w["PER_NATCOD"] = plain(code);
    }

    const int monthLength = workerMonthLength(options.month, options.year);
    int days = monthLength;
    if (dice.chance(10)) {
        // Left during the month.
        days = static_cast<int>(dice.between(1, monthLength));
        w["DSW_EDATE"] = plain(storedDate(options.year, options.month, days));
    } else if (options.layout == ListLayout::Layout0) {
        w["DSW_EDATE"] = plain("00000000");  // layout 0 wants a value: no end date
    }
    // Daily wages in whole tens of rials, from the year's legal minimum (when the table has the
    // year) to about three times it.
    const std::optional<std::int64_t> minimum = minimumDailyWage(options.year);
    const std::int64_t lowest = std::max<std::int64_t>(239'000, (minimum.value_or(0) + 9) / 10);
    const std::int64_t daily = dice.between(lowest, std::max<std::int64_t>(900'000, minimum.value_or(0) * 3 / 10)) * 10;
    std::int64_t benefits = dice.chance(70) ? dice.between(0, 2'000) * 10'000 : 0;
    const std::int64_t nonInsurable = dice.chance(20) ? dice.between(1, 500) * 10'000 : 0;
    std::int64_t seniority = 0;
    if (options.columns != ListColumns::Declared) {
        // The seniority base is paid by the day beside the wage; the marriage allowance is one of
        // the insurable benefits.
        seniority = dice.chance(70) ? dailySeniorityBase(options.year) : 0;
        const std::int64_t allowance =
            dice.chance(50) ? roundedRatio(kMonthlyMarriageAllowance, days, kAllowanceMonthDays) : 0;
        benefits = checkedAdd(benefits, allowance);
        w["DSW_INC"] = number(seniority);
        w["DSW_SPOUSE"] = number(allowance);
    }
    const std::int64_t monthly = checkedMul(checkedAdd(daily, seniority), days);
    // No premium is owed above the insurable ceiling, so no employer books benefits beyond it.
    if (minimum) benefits = std::min(benefits, kInsurableCeilingMultiple * *minimum * days - monthly);
    const std::int64_t insurable = monthly + benefits;
    w["DSW_DD"] = number(days);
    w["DSW_ROOZ"] = number(daily);
    w["DSW_MAH"] = number(monthly);
    w["DSW_MAZ"] = number(benefits);
    w["DSW_MASH"] = number(insurable);
    w["DSW_TOTL"] = number(insurable + nonInsurable);
    w["DSW_BIME"] = number(roundedRatio(insurable, kInsuredSharePercent, 100));
    w["DSW_PRATE"] = number(0);
    if (options.columns != ListColumns::Declared)
        w["DSW_BIME20"] = number(roundedRatio(insurable, kEmployerSharePercent, 100));
    return w;
}

std::int64_t valueOf(const FieldValues& values, std::string_view name) {
    const auto found = values.find(name);
    if (found == values.end()) return 0;
    const auto* n = std::get_if<std::int64_t>(&found->second);
    return n != nullptr ? *n : 0;
}

}  // namespace

void setHeaderTotals(ListContents& list) {
    FieldValues& h = list.header;
    const bool unemployment = valueOf(h, kRateField) == kRateWithUnemployment;
    for (const HeaderTotal& total : headerTotals()) {
        std::int64_t sum = 0;
        if (total.kind == TotalOf::RowCount) {
            sum = static_cast<std::int64_t>(list.workers.size());
        } else if (!total.mayLeaveRowsOut || unemployment) {
            for (const FieldValues& w : list.workers)
                sum = checkedAdd(sum, rowContribution(total, [&w](std::string_view name) { return valueOf(w, name); }));
        }
        h[std::string(total.headerField)] = sum;
    }
}

ListContents generateSampleList(const SampleListOptions& options) {
    if (options.workers < 0) throw std::invalid_argument("the number of workers cannot be negative");
    if (options.month < 1 || options.month > 12) throw std::invalid_argument("the month must be 1 to 12");
    Dice dice(options.seed);
    ListContents list;
    list.header = sampleHeader(dice, options);
    std::set<std::string> insuranceNumbers;
    std::set<std::string> nationalCodes;
    list.workers.reserve(static_cast<std::size_t>(options.workers));
    for (int i = 0; i < options.workers; ++i) list.workers.push_back(sampleWorker(dice, options, list.header, insuranceNumbers, nationalCodes));
    setHeaderTotals(list);
    return list;
}

void writeSampleList(const std::string& folder, const SampleListOptions& options, ListFileShape shape) {
    const ListContents list = generateSampleList(options);
    shape.layout = options.layout;
    shape.columns = options.columns;
    // A list larger than the header's columns allow (the benchmarks' hundred thousand workers)
    // gets wider total columns, as the insurer's own program writes them, instead of totals
    // that cannot be stored.
    for (const ExtraColumn& column : listFileColumns(shape.layout, shape.columns, ListTable::Header)) {
        const int digits = static_cast<int>(std::to_string(valueOf(list.header, column.name)).size());
        if (column.type != dataset::ftString && !shape.columnWidths.contains(column.name) && digits > column.width)
            shape.columnWidths.emplace(column.name, digits);
    }
    writeListFiles(folder, shape, list.header, list.workers);
}

}  // namespace editor
