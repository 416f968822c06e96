// The version step at the start of a root in Develop mode, through the hooks it installs:
// the demo's version package lets the load sequence start; a fixture whose configuration
// has only the "Dev" section stops the start-up in the first scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "GameAppFixture.h"
#include "app/GameAppVers.h"
#include "app/GameUpdater.h"
#include "foundation/kv_gameware.h"
#include "platform/JuxPack.h"

namespace {

namespace fs = std::filesystem;

// Starts a root in Develop mode and shows how far the start-up gets with a usable and an unusable
// configuration. SetUp installs the version step's hooks with roots in the temporary directory and
// the sign "Pro", then puts a counter in place of the load step. A test must place
// vers-config.jux3 in the content directory before MakeRoot, then runs frames and reads mStarts.
class GameAppVersStart : public testsupport::GameAppFixture {
protected:
    void SetUp() override {
        GameAppFixture::SetUp();
        GameAppVers::Reset();
        GameUpdater::Reset();
        fs::create_directories(mTemp / "content");
        GameAppVers::Install([this] {
            return GameAppVers::Roots{(mTemp / "data/update/").string(), (mTemp / "data/vers/").string(), "Pro"};
        });
        // Counts calls instead of loading, so 1 means the sequence was reached and 0 means the
        // start-up stopped before it.
        GameAppHooks::Set(GameAppStep::StartLoad, [this] {
            ++mStarts;
            return true;
        });
    }
    void TearDown() override {
        GameAppVers::Reset();
        GameUpdater::Reset();
        kv_gameware::dataPath.clear();
        GameAppFixture::TearDown();
    }

    int mStarts = 0;
};

TEST_F(GameAppVersStart, TheDemoPackageLetsTheLoadSequenceStart) {
    fs::copy_file(fs::path(TARVEL_DEMO_CONTENT) / "vers-config.jux3", mTemp / "content" / "vers-config.jux3");
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Japanese);
    testsupport::LogCapture log;
    MakeRoot(GameChoose::Develop);
    runtime->RunFrame();
    EXPECT_EQ(mStarts, 1);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_TRUE(GameAppVers::mRouteCfg && GameAppVers::mRouteCfg->contains("share_Android"));
    EXPECT_EQ(GameUpdater::scriptOrigin, GameUpdater::ScriptOrigin::AppPackage);
    EXPECT_EQ(GameAppVers::GetLocaleText("update.done"), "最新の状態です");
    // English comes out although the language is Japanese: a text the chosen language lacks shows
    // through from the English layer.
    EXPECT_EQ(GameAppVers::GetLocaleText("update.retry"), "The update failed.\nTap to try again.");
}

TEST_F(GameAppVersStart, ADevOnlyConfigurationStopsTheStartUp) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(jux::JuxPack::Pack(fs::path(TARVEL_FIXTURES_DIR) / "vers-dev-only" / "vers-config",
                                 mTemp / "content" / "vers-config.jux3", {}, out, err),
              jux::JuxPack::kExitOk)
        << err.str();
    testsupport::LogCapture log;
    MakeRoot(GameChoose::Develop);
    // Several frames, so that a start that came late or an error repeated on each frame would show
    // as well.
    for (int i = 0; i < 5; ++i) runtime->RunFrame();
    EXPECT_EQ(mStarts, 0);
    // Comparing the whole list proves that the error is logged once and that no other error
    // follows it.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"RouteCfg == null   SignName:Pro"});
}

}  // namespace
