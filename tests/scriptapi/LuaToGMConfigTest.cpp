// The debug-link functions: address checks and the settings file.
#include <filesystem>
#include <string>

#include "app/TcpClient.h"
#include "engine/Files.h"
#include "TarvelFixture.h"

namespace {

using scriptapitest::TarvelFixture;

class TarvelGMConfigTest : public TarvelFixture {
protected:
    // The settings live in static state, so they are cleared before the base fixture starts and
    // again on the way out; otherwise one test could read values that another one stored.
    void SetUp() override {
        GM_TOOL::TcpClient::ResetConfig();
        TarvelFixture::SetUp();
    }
    void TearDown() override {
        GM_TOOL::TcpClient::ResetConfig();
        TarvelFixture::TearDown();
    }
};

TEST_F(TarvelGMConfigTest, StrIsIPTakesIPv4AndIPv6Only) {
    // The argument goes into the script as written, which allows nil and a table as cases: they
    // answer false instead of raising an error. '1.2.3' lacks a part, and 256 exceeds the range of
    // one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'127.0.0.1'", "true"}, {"'::1'", "true"},  {"'fe80::1'", "true"}, {"'host'", "false"},
        {"'1.2.3'", "false"},    {"''", "false"},    {"nil", "false"},      {"{}", "false"},
        {"'256.1.1.1'", "false"}};
    for (const auto& [arg, expected] : cases) EXPECT_EQ(Eval("Tarvel.StrIsIP(" + arg + ")"), expected) << arg;
}

TEST_F(TarvelGMConfigTest, SettingsAreStoredInTheFileAndEmptyReadsNil) {
    // An empty text and nil both read back as nil, but nil also takes the name out of the file.
    ASSERT_EQ(Run("Tarvel.SetGMConfig('server_ip', '10.0.0.2') Tarvel.SetGMConfig('empty', '') "
                  "Tarvel.SetGMConfig('gone', 'x') Tarvel.SetGMConfig('gone', nil)"),
              "");
    EXPECT_EQ(Eval("Tarvel.GetGMConfig('server_ip')"), "10.0.0.2");
    EXPECT_EQ(Eval("Tarvel.GetGMConfig('empty')"), "nil");
    EXPECT_EQ(Eval("Tarvel.GetGMConfig('gone')"), "nil");
    EXPECT_EQ(Eval("Tarvel.GetGMConfig('never')"), "nil");
    // A missing file becomes an empty text, so the next check fails instead of the test reading an
    // empty optional.
    std::string file = engine::Files::ReadAll(GM_TOOL::TcpClient::ConfigPath()).value_or("");
    EXPECT_NE(file.find("10.0.0.2"), std::string::npos);
    EXPECT_EQ(file.find("gone"), std::string::npos);
    // Read again from the file.
    GM_TOOL::TcpClient::ResetConfig();
    // The reset dropped the values in memory, so this answer has to come from disk.
    EXPECT_EQ(Eval("Tarvel.GetGMConfig('server_ip')"), "10.0.0.2");
}

TEST_F(TarvelGMConfigTest, ReconnectIgnoresTextsThatAreNoAddress) {
    // Neither call may raise a script error or create a client: one passes a text that does not
    // parse, the other passes none.
    ASSERT_EQ(Run("Tarvel.GMReconnect(false, 'not an address') Tarvel.GMReconnect(true)"), "");
    EXPECT_FALSE(GM_TOOL::TcpClient::instance);
    EXPECT_EQ(Eval("Tarvel.GetGMConnected()"), "false");
}

}  // namespace
