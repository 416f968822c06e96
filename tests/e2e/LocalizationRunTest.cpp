// tarvel on the demo content loads master data beside the loading script, which waits for
// its end, and the demo's texts come from the language zone of its l10n package.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTarvel.h"
#include "support/TestSupport.h"

namespace {

TEST(LocalizationRun, MasterDataEndsBeforeTheLoadAndTheDemoPrintsItsZoneTexts) {
    testsupport::TempDir dir("e2e-l10n");
    const e2e::Result r = e2e::RunTarvel({"--frames", "40", "--data", (dir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    const std::size_t perf = r.output.find("Perf [MBLoadVerify] : ");
    const std::size_t ready = r.output.find("[appload] master data ready");
    const std::size_t total = r.output.find("GameAppLoad: total time");
    ASSERT_NE(perf, std::string::npos) << r.output;
    ASSERT_NE(ready, std::string::npos) << r.output;
    ASSERT_NE(total, std::string::npos) << r.output;
    EXPECT_LT(perf, ready);
    EXPECT_LT(ready, total);
    for (const char* text : {"[demo.l10n] ui.start タップして開始", "[demo.l10n] UI/LOGO l10n-stable/ja_jp/file/ui/logo",
                             "[demo.l10n] 2500000 2.50 Millions"})
        EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("MBLoader.Init"), std::string::npos) << r.output;
}

}  // namespace
