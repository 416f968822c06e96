/*
 * Rebuilds animation curves from text cells and keeps one curve object per row. GetCurve builds on
 * first use through InitCurve, which turns each element of Values into a keyframe. Assigning over
 * a row, as a reload's merge does, takes the new values first and then refreshes an existing curve
 * inside the same object.
 */
#include "masterdata/MBData.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "foundation/log/FWDebugUtil.h"

namespace Plumo {

namespace {

// The whole text as a float, strictly; false when it is not one.
bool StrictFloat(std::string_view text, float& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars accepts a minus but no leading plus, so "+1.5" has to lose its sign first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer check refuses trailing text: "1.5x" parses as 1.5 but stops at the x.
    return result.ec == std::errc{} && result.ptr == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

mb_data_task_list::mb_data_task_list() : Conditions(MBContext::ParserX<std::int32_t>().emptyArray) {}

// mCurve is left null on purpose: a shared pointer copied here would let one row's rebuild change
// the other row's curve.
mb_data_curve_list::mb_data_curve_list(const mb_data_curve_list& other)
    : MBDefineInt<mb_data_curve_list>(other), Values(other.Values) {}

mb_data_curve_list& mb_data_curve_list::operator=(const mb_data_curve_list& other) {
    if (this == &other) return *this;
    MBDefineInt<mb_data_curve_list>::operator=(other);
    Values = other.Values;
    // Values must already be replaced here, because InitCurve reads them. A row without a curve
    // stays unbuilt until GetCurve.
    if (mCurve) InitCurve();
    return *this;
}

engine::AnimationCurve* mb_data_curve_list::GetCurve() {
    if (!mCurve) InitCurve();
    return mCurve.get();
}

void mb_data_curve_list::InitCurve() {
    std::vector<engine::Keyframe> keys;
    if (Values) {
        keys.reserve(Values->size());
        for (std::size_t i = 0; i < Values->size(); ++i) {
            const std::string_view element((*Values)[i]);
            float parts[4] = {0, 0, 0, 0};
            std::size_t start = 0;
            int count = 0;
            bool ok = true;
            // "0,1,0" runs out of commas at count 3 and is skipped, while in "0,1,0,0,9" the loop
            // ends at four and the 9 is ignored.
            while (count < 4) {
                const std::size_t comma = element.find(',', start);
                const std::string_view part =
                    element.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
                if (!StrictFloat(part, parts[count])) {
                    ok = false;
                    break;
                }
                ++count;
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
            if (!ok || count < 4) {
                FWDebugUtil::LogError("[MB] curve_list id {0}: key {1} \"{2}\" is not four numbers, skipped", id,
                                      static_cast<std::int64_t>(i), element);
                continue;
            }
            keys.push_back(engine::Keyframe{parts[0], parts[1], parts[2], parts[3]});
        }
    }
    // Assigning through the pointer keeps the address that GetCurve has handed out.
    if (mCurve)
        *mCurve = engine::AnimationCurve(std::move(keys));
    else
        mCurve = std::make_shared<engine::AnimationCurve>(std::move(keys));
}

}  // namespace Plumo
