// A farm save in a scratch configuration directory on the virtual clock, with the farm's
// tuning values and small grade and market tables: fruit prices 11, 15, 20, 26 (rows 310001
// to 310004), juice prices 13, 18, 24, parking places 1, 1, 2 (62001 to 62003), cars per
// minute 2, 1, 1, 1, 1 (710001 to 710005) and customers 2, 1, 1 (810001 to 810003). Helpers
// write and read the two files and count the writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/Time.h"
#include "farm/GameDefine.h"
#include "farm/save/LocalSave.h"
#include "farm/save/RiroriSave.h"
#include "foundation/UJsonBaseC.h"
#include "foundation/kv_gameware.h"
#include "masterdata/MBData.h"
#include "support/TestSupport.h"

namespace savetest {

// Row id and its one value (price or num).
using RowValues = std::vector<std::pair<std::int32_t, std::int32_t>>;

template <class Row, class Field>
void FillTable(Field Row::*field, const RowValues& rows) {
    Row::GetView().Reset(static_cast<std::int32_t>(rows.size()));
    for (const auto& [id, value] : rows) {
        auto row = std::make_unique<Row>();
        row->id = id;
        (*row).*field = value;
        Row::GetView().Add(std::move(row));
    }
}

class SaveFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kStartMs = 1'800'000'000'000LL;

    void SetUp() override {
        mOldConfigDir = UJsonBaseC::GetConfigDir();
        UJsonBaseC::SetConfigDir((mDir.path() / "cfg").string());
        engine::Clock::UseVirtual(kStartMs);
        GameDefine::DollarsInit = 1000;
        GameDefine::DollarsSaveSpin = 60000;
        GameDefine::OfflineMinSpin = 60;
        GameDefine::OfflineMaxSpin = 604800;
        GameDefine::FruitsMaxAdLevel = 5;
        GameDefine::JuicesMaxAdLevel = 3;
        FillTable(&Plumo::mb_data_fruit_grade::price, {{310001, 11}, {310002, 15}, {310003, 20}, {310004, 26}});
        FillTable(&Plumo::mb_data_juice_grade::price, {{310001, 13}, {310002, 18}, {310003, 24}});
        FillTable(&Plumo::mb_data_parking_grade::num, {{62001, 1}, {62002, 1}, {62003, 2}});
        FillTable(&Plumo::mb_data_farm_market::num, {{710001, 2}, {710002, 1}, {710003, 1}, {710004, 1},
                                                     {710005, 1}, {810001, 2}, {810002, 1}, {810003, 1}});
        RiroriSave::ResetInstance();
        LocalSave::ResetStatics();
    }

    void TearDown() override {
        engine::Files::SetBeforeRenameHook({});
        RiroriSave::ResetInstance();
        LocalSave::ResetStatics();
        Plumo::mb_data_fruit_grade::GetView().Reset(0);
        Plumo::mb_data_juice_grade::GetView().Reset(0);
        Plumo::mb_data_parking_grade::GetView().Reset(0);
        Plumo::mb_data_farm_market::GetView().Reset(0);
        GameDefine::Reset();
        UJsonBaseC::SetConfigDir(mOldConfigDir);
    }

    static RiroriSave& Doc() { return RiroriSave::GetInstance(); }
    static std::string Main() { return Doc().configUri(); }
    static std::string Twin() { return Doc().configTmpUri(); }

    static void Advance(std::int64_t ms) { engine::Clock::Advance(ms * 1'000'000); }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A save file holding the text scrambled.
    static std::string Scrambled(const std::string& text) {
        std::string bytes;
        EXPECT_TRUE(LocalSave::SaveEncrypt2Text(bytes, text));
        return bytes;
    }
    static std::string Bytes(const std::string& path) { return engine::Files::ReadAll(path).value_or("<missing>"); }
    // The document a file holds, unscrambled; null when it holds none.
    static JsonMapper::Json Stored(const std::string& path) {
        return LocalSave::ReadJson(path).value_or(JsonMapper::Json());
    }
    std::size_t Writes() const { return mLog.LinesWith("[RiroriSave] written: ").size(); }

    testsupport::TempDir mDir{"save"};
    testsupport::LogCapture mLog;
    std::string mOldConfigDir;
};

}  // namespace savetest
