// The generator's word lists.
#include "editor/list/sample_vocabulary.h"

#include <array>

namespace editor::sample {

namespace {

// The declared size must equal the number of names: a larger size would pad the end with empty
// string_views that a draw by index could return, and a smaller one does not compile.
constexpr std::array<std::string_view, 24> kMaleFirstNames = {
    "محمد", "علي", "حسين", "رضا", "مهدي", "حسن", "احمد", "امير", "سعيد", "مجيد", "حميد", "جواد",
    "مصطفي", "ابراهيم", "اكبر", "ناصر", "بهروز", "كامران", "فرهاد", "داود", "يوسف", "كاظم", "مرتضي", "سجاد",
};

// These are kept apart from the male names so that a first name can be drawn to agree with the sex
// of a row.
constexpr std::array<std::string_view, 20> kFemaleFirstNames = {
    "فاطمه", "زهرا", "مريم", "معصومه", "زينب", "سكينه", "ليلا", "نرگس", "سارا", "الهام",
    "مهسا", "شيما", "پريسا", "نسرين", "فرشته", "طاهره", "سميه", "منيژه", "رقيه", "كبري",
};

// One list of family names serves both sexes.
constexpr std::array<std::string_view, 32> kFamilyNames = {
    "محمدي", "احمدي", "حسيني", "رضايي", "كريمي", "موسوي", "جعفري", "صادقي", "رحيمي", "قاسمي", "نوري",
    "حيدري", "عباسي", "طاهري", "كاظمي", "مرادي", "اكبري", "سلطاني", "شريفي", "ملكي", "زارعي", "بهرامي",
    "يوسفي", "نجفي", "فرهادي", "رستمي", "خسروي", "ابراهيمي", "شاهرخي", "نظري", "كرمانشاهي", "تبريزي",
};

constexpr std::array<std::string_view, 20> kPlaces = {
    "تهران", "مشهد", "اصفهان", "شيراز", "تبريز", "كرج", "اهواز", "قم", "كرمانشاه", "رشت",
    "اروميه", "زاهدان", "همدان", "كرمان", "يزد", "اردبيل", "بندرعباس", "ساري", "قزوين", "سنندج",
};

// Each entry pairs a title with its job code, both held as text so the code's digits stay exactly
// as written; the outer braces initialise the std::array and the inner ones its built-in array.
constexpr std::array<Occupation, 16> kOccupations = {{
    {"كارگر ساده", "931301"},
    {"راننده", "832201"},
    {"نگهبان", "541401"},
    {"حسابدار", "331301"},
    {"منشي", "412001"},
    {"تكنسين برق", "311301"},
    {"جوشكار", "721201"},
    {"انباردار", "432101"},
    {"آشپز", "512001"},
    {"نظافتچي", "911201"},
    {"كارمند اداري", "411001"},
    {"مهندس عمران", "214201"},
    {"تراشكار", "722301"},
    {"نقاش ساختمان", "713101"},
    {"بنا", "711201"},
    {"مكانيك خودرو", "723101"},
}};

constexpr std::array<std::string_view, 6> kWorkshopKinds = {
    "شركت", "كارگاه", "شركت توليدي", "شركت ساختماني", "كارخانه", "فروشگاه",
};

constexpr std::array<std::string_view, 12> kWorkshopNames = {
    "البرز", "پارس", "آرمان", "سپهر", "نگين", "دماوند", "كوثر", "آفتاب", "مهرگان", "پويا", "سهند", "زاگرس",
};

constexpr std::array<std::string_view, 10> kStreets = {
    "خيابان آزادي", "خيابان انقلاب", "بلوار كشاورز", "خيابان وليعصر", "خيابان امام", "بلوار ملت",
    "خيابان شريعتي", "خيابان فردوسي", "بلوار جمهوري", "خيابان حافظ",
};

// The order is the calendar's: month n of the year is at index n − 1, so Farvardin is index 0 and
// the twelfth month index 11.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "فروردين", "ارديبهشت", "خرداد", "تير", "مرداد", "شهريور", "مهر", "آبان", "آذر", "دي", "بهمن", "اسفند",
};

}  // namespace

// Each accessor returns a read-only span over an array with static storage, so the span stays
// valid for the whole run and its size is the array's.
std::span<const std::string_view> maleFirstNames() { return kMaleFirstNames; }
std::span<const std::string_view> femaleFirstNames() { return kFemaleFirstNames; }
std::span<const std::string_view> familyNames() { return kFamilyNames; }
std::span<const std::string_view> places() { return kPlaces; }
std::span<const Occupation> occupations() { return kOccupations; }
std::span<const std::string_view> workshopKinds() { return kWorkshopKinds; }
std::span<const std::string_view> workshopNames() { return kWorkshopNames; }
std::span<const std::string_view> streets() { return kStreets; }
std::span<const std::string_view> monthNames() { return kMonthNames; }

}  // namespace editor::sample
