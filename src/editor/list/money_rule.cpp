// The money rule: the row's amounts worked out from each other, checked, written, and booked.
#include "editor/list/money_rule.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>

#include "dataset/data_set.h"
#include "editor/list/header_totals.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_tables.h"
#include "editor/list/list_year.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

enum Amount : std::size_t {
    Days,
    DailyWage,
    Seniority,
    MonthlyWage,
    Benefits,
    Insurable,
    Total,
    InsuredShare,
    EmployerShare,
    Allowance,
    kAmountCount
};

constexpr std::array<std::string_view, kAmountCount> kAmountFields = {
    "DSW_DD", "DSW_ROOZ", "DSW_INC", "DSW_MAH", "DSW_MAZ", "DSW_MASH", "DSW_TOTL", "DSW_BIME", "DSW_BIME20", "DSW_SPOUSE",
};

// The row's amounts while the rule works them out; a field the row lacks reads as 0 and is never
// written.
class MoneyRow {
public:
    explicit MoneyRow(dataset::DataSet& row) : m_row(row) {
        for (std::size_t a = 0; a < kAmountCount; ++a) {
            m_field[a] = row.findField(kAmountFields[a]);
            m_value[a] = m_field[a] != nullptr ? amountOf(*m_field[a]) : 0;
        }
    }

    std::int64_t operator[](Amount a) const { return m_value[a]; }

    // Sets an amount the change derives; one that leaves the range of 64-bit numbers fails
    // naming its field.
    template <class Compute>
    void derive(Amount a, Compute&& compute) {
        try {
            m_value[a] = compute();
        } catch (const ArithmeticOverflow&) {
            throw RowRuleError(amountOutOfRange(label(a)));
        }
        m_derived.set(a);
    }

    std::string label(Amount a) const {
        return m_field[a] != nullptr ? m_field[a]->displayLabel() : std::string(kAmountFields[a]);
    }

    void checkFits() const {
        for (std::size_t a = 0; a < kAmountCount; ++a) {
            const dataset::Field* field = m_field[a];
            if (!m_derived.test(a) || field == nullptr || fitsColumn(*field, m_value[a])) continue;
            throw RowRuleError(valueDoesNotFit(field->displayLabel(), m_value[a], columnWidth(*field)));
        }
    }

    // Writes the derived amounts that the row does not hold yet.
    void write() const {
        for (std::size_t a = 0; a < kAmountCount; ++a) {
            dataset::Field* field = m_field[a];
            if (!m_derived.test(a) || field == nullptr) continue;
            if (field->isNull() || amountOf(*field) != m_value[a]) field->setAsLargeInt(m_value[a]);
        }
    }

    // The row as it will be once written, for the header's bookkeeping.
    RowAmount reader() const {
        return [this](std::string_view name) {
            const auto* at = std::find(kAmountFields.begin(), kAmountFields.end(), name);
            if (at != kAmountFields.end()) return m_value[static_cast<std::size_t>(at - kAmountFields.begin())];
            const dataset::Field* field = m_row.findField(name);
            return field != nullptr ? amountOf(*field) : std::int64_t{0};
        };
    }

private:
    const dataset::DataSet& m_row;
    std::array<dataset::Field*, kAmountCount> m_field{};
    std::array<std::int64_t, kAmountCount> m_value{};
    std::bitset<kAmountCount> m_derived;
};

void deriveAmounts(MoneyRow& m, std::string_view changed, bool newRow, int monthLength, std::int64_t& nonInsurable) {
    if (changed == kAmountFields[Days]) {
        const std::int64_t days = std::clamp<std::int64_t>(m[Days], 0, monthLength);
        if (days != m[Days]) m.derive(Days, [days] { return days; });
    }
    // The benefits include the allowance already: it is booked and changes nothing else.
    if (changed == kAmountFields[Allowance]) return;
    if (changed == kAmountFields[Total]) {
        if (m[Total] < m[Insurable]) throw RowRuleError(totalBelowInsurable(m.label(Total), m.label(Insurable)));
        nonInsurable = m[Total] - m[Insurable];
        return;
    }
    const auto monthlyWage = [&m] { return checkedMul(checkedAdd(m[DailyWage], m[Seniority]), m[Days]); };
    // On a new row the daily wage leads, and so it does when the seniority base changes: raising
    // the seniority raises the pay.
    const bool dailyWageLeads = newRow || changed == kAmountFields[Seniority];
    if (dailyWageLeads) {
        m.derive(MonthlyWage, monthlyWage);
    } else if (m[Days] <= 0) {
        m.derive(DailyWage, [] { return std::int64_t{0}; });
        m.derive(MonthlyWage, [] { return std::int64_t{0}; });
    } else {
        // The insured share leads: the insurable total follows from it, and the daily wage is what
        // remains of that total, less the benefits, per day and after the seniority base.
        m.derive(Insurable, [&m] { return roundedRatio(m[InsuredShare], 100, kInsuredSharePercent); });
        m.derive(DailyWage, [&m] {
            return checkedSub(divideRoundHalfEven(checkedSub(m[Insurable], m[Benefits]), m[Days]), m[Seniority]);
        });
        m.derive(MonthlyWage, monthlyWage);
    }
    m.derive(Insurable, [&m] { return checkedAdd(m[MonthlyWage], m[Benefits]); });
    m.derive(Total, [&m, nonInsurable] { return checkedAdd(m[Insurable], nonInsurable); });
    if (dailyWageLeads) m.derive(InsuredShare, [&m] { return roundedRatio(m[Insurable], kInsuredSharePercent, 100); });
    m.derive(EmployerShare, [&m] { return roundedRatio(m[Insurable], kEmployerSharePercent, 100); });
}

}  // namespace

int rowMonthLength(const dataset::DataSet& row) {
    const dataset::Field& year = row.fieldByName("DSW_YY");
    return workerMonthLength(row.fieldByName("DSW_MM").asInteger(),
                             listYear(year.isNull() ? std::nullopt : std::optional<int>(year.asInteger())));
}

void applyMoneyRule(const dataset::Field& field, dataset::DataSet& row, MoneyRuleContext& context) {
    MoneyRow amounts(row);
    std::int64_t nonInsurable = context.nonInsurable;
    deriveAmounts(amounts, field.fieldName(), context.currentRecordIsNew, rowMonthLength(row), nonInsurable);
    amounts.checkFits();
    const HeaderChange totals = [&] {
        try {
            return rowChangeTotals(context.header, amounts.reader(), context.headerSnapshot, context.rowSnapshot,
                                   context.currentRecordIsNew);
        } catch (const ArithmeticOverflow&) {
            throw RowRuleError(amountOutOfRange(field.displayLabel()));
        }
    }();
    totals.checkFits();
    amounts.write();
    totals.apply(context.header);
    context.nonInsurable = nonInsurable;
}

}  // namespace editor
