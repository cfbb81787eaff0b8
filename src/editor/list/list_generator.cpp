// The sample-list generator.
#include "editor/list/list_generator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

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

// Numbers already handed out, in a fixed amount of memory however many there are: a Bloom
// filter, which never forgets a number but may now and then take a new one for a repeat. That
// only costs a number drawn again; no number is ever given twice.
class SeenNumbers {
public:
    SeenNumbers() : m_bits(kBits / 64) {}
    // Marks the number seen; false when it may have been seen before.
    bool insert(std::string_view digits) {
        std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
        for (char c : digits) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        bool fresh = false;
        for (int probe = 0; probe < kProbes; ++probe) {
            hash = hash * 0x9E3779B97F4A7C15u + 0x632BE59BD9B4E019u;
            const std::uint64_t bit = (hash >> 20) % kBits;
            std::uint64_t& word = m_bits[bit / 64];
            const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
            fresh = fresh || (word & mask) == 0;
            word |= mask;
        }
        return fresh;
    }

private:
    static constexpr std::uint64_t kBits = std::uint64_t{1} << 25;  // 4 MB: few false repeats up to millions
    static constexpr int kProbes = 3;
    std::vector<std::uint64_t> m_bits;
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
                         SeenNumbers& insuranceNumbers, SeenNumbers& nationalCodes) {
    FieldValues w;
    w["DSW_ID"] = header.at("DSK_ID");
    w["DSW_YY"] = number(storedYear(options));
    w["DSW_MM"] = number(options.month);
    w["DSW_LISTNO"] = header.at("DSK_LISTNO");
    std::string insuranceNumber;
    do insuranceNumber = dice.digits(8);
    while (!insuranceNumbers.insert(insuranceNumber));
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
        while (!nationalCodes.insert(code));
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

HeaderSums::HeaderSums(const FieldValues& header)
    : m_unemployment(valueOf(header, kRateField) == kRateWithUnemployment), m_sums(headerTotals().size(), 0) {}

void HeaderSums::add(const FieldValues& worker) {
    ++m_rows;
    std::size_t i = 0;
    for (const HeaderTotal& total : headerTotals()) {
        std::int64_t& sum = m_sums[i++];
        if (total.kind == TotalOf::RowCount || (total.mayLeaveRowsOut && !m_unemployment)) continue;
        sum = checkedAdd(sum, rowContribution(total, [&worker](std::string_view name) { return valueOf(worker, name); }));
    }
}

void HeaderSums::setInto(FieldValues& header) const {
    std::size_t i = 0;
    for (const HeaderTotal& total : headerTotals()) {
        const std::int64_t sum = m_sums[i++];
        header[std::string(total.headerField)] = total.kind == TotalOf::RowCount ? m_rows : sum;
    }
}

void setHeaderTotals(ListContents& list) {
    HeaderSums sums(list.header);
    for (const FieldValues& worker : list.workers) sums.add(worker);
    sums.setInto(list.header);
}

namespace {

// The list drawn from its seed: the header first, then one worker after another.
class SampleDraw {
public:
    explicit SampleDraw(const SampleListOptions& options) : m_options(options), m_dice(options.seed) {
        if (options.workers < 0) throw std::invalid_argument("the number of workers cannot be negative");
        if (options.month < 1 || options.month > 12) throw std::invalid_argument("the month must be 1 to 12");
        m_header = sampleHeader(m_dice, options);
    }
    const FieldValues& header() const { return m_header; }
    FieldValues nextWorker() { return sampleWorker(m_dice, m_options, m_header, m_insuranceNumbers, m_nationalCodes); }

private:
    const SampleListOptions& m_options;
    Dice m_dice;
    FieldValues m_header;
    SeenNumbers m_insuranceNumbers;
    SeenNumbers m_nationalCodes;
};

}  // namespace

ListContents generateSampleList(const SampleListOptions& options) {
    SampleDraw draw(options);
    ListContents list{draw.header(), {}};
    list.workers.reserve(static_cast<std::size_t>(options.workers));
    for (int i = 0; i < options.workers; ++i) list.workers.push_back(draw.nextWorker());
    setHeaderTotals(list);
    return list;
}

void writeSampleList(const std::string& folder, const SampleListOptions& options, ListFileShape shape) {
    SampleDraw draw(options);
    shape.layout = options.layout;
    shape.columns = options.columns;
    // The workers are written as they are drawn, so that a list of millions takes no more memory
    // than one of ten; the header follows with the totals they add up to.
    HeaderSums sums(draw.header());
    writeListTable(folder, shape.workerName, shape, ListTable::Worker, options.workers, [&](int, FieldValues& values) {
        values = draw.nextWorker();
        sums.add(values);
    });
    FieldValues header = draw.header();
    sums.setInto(header);
    // A list larger than the header's columns allow (the benchmarks' hundred thousand workers)
    // gets wider total columns, as the insurer's own program writes them, instead of totals
    // that cannot be stored.
    for (const ExtraColumn& column : listFileColumns(shape.layout, shape.columns, ListTable::Header)) {
        const int digits = static_cast<int>(std::to_string(valueOf(header, column.name)).size());
        if (column.type != dataset::ftString && !shape.columnWidths.contains(column.name) && digits > column.width)
            shape.columnWidths.emplace(column.name, digits);
    }
    writeListTable(folder, shape.headerName, shape, ListTable::Header, 1,
                   [&](int, FieldValues& values) { values = header; });
}

}  // namespace editor
