// The demo's texture widgets in a run: on "DemoHud" the synchronous lazy texture is Done in
// its first update, the asynchronous one goes through Async to Done, the photo fill widens
// its widget between its markers; once "demo_hud" has written its snapshot, "DemoImage"
// shows the file through its HTTP texture, 200 x 100, after its next update. No error
// lines, and two runs give the same log.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "RunTarvel.h"

namespace {

class DemoTexturesRun : public e2e::ScratchRun {
protected:
    std::vector<std::string> Args(const std::string& data) { return {"--frames", "600", "--data", data, "--log"}; }
    // What the "[TextureNote] ..." lines of a run say of one widget, in order, without the
    // prefix and the name.
    static std::vector<std::string> Notes(const std::string& output, const std::string& widget) {
        std::vector<std::string> notes;
        std::istringstream in(output);
        const std::string prefix = "[TextureNote] " + widget + ": ";
        for (std::string line; std::getline(in, line);)
            if (const auto at = line.find(prefix); at != std::string::npos) notes.push_back(line.substr(at + prefix.size()));
        return notes;
    }
    static std::vector<std::string> First(std::vector<std::string> notes, std::size_t n) {
        if (notes.size() > n) notes.resize(n);
        return notes;
    }
};

TEST_F(DemoTexturesRun, LazyStatesThePhotoFillAndTheSnapshotShownByTheHttpTexture) {
    const e2e::Result a = e2e::RunTarvel(Args(Data()));
    ASSERT_EQ(a.status, 0) << a.output;
    // The synchronous lazy texture is Done in the HUD panel's first update; the asynchronous
    // one waits in Async until its pool entry has the image, then is Done.
    EXPECT_EQ(First(Notes(a.output, "sync"), 2),
              (std::vector<std::string>{"Dirty, widget 32 x 32, no image", "Done, widget 32 x 32, image 64 x 32"}));
    EXPECT_EQ(First(Notes(a.output, "async"), 4),
              (std::vector<std::string>{"Dirty, widget 24 x 24, no image", "Async, widget 24 x 24, no image",
                                        "Async, widget 24 x 24, image 48 x 24", "Done, widget 24 x 24, image 48 x 24"}));
    // The photo fill: pixel-perfect 64 x 32, then widened to its markers' 101.2, raised to 102.
    EXPECT_EQ(First(Notes(a.output, "photo"), 1), (std::vector<std::string>{"Done, widget 102 x 32, image 64 x 32"}));
    // The scene switch lets the pool's textures go; the next draw loads them again.
    EXPECT_TRUE(e2e::LinesInOrder(a.output, {"[TextureNote] sync: Done, widget 32 x 32, no image",
                                             "[TextureNote] sync: Done, widget 32 x 32, image 64 x 32"}));
    // The snapshot, then the frame that shows it: 200 x 100 after its next update.
    EXPECT_TRUE(e2e::LinesInOrder(a.output, {"[demo_hud] snapshot 200x100", "[demo_image] loaded",
                                             "[demo_hud] DemoImage created true",
                                             "[TextureNote] image: Dirty, widget 100 x 60, no image",
                                             "[TextureNote] image: Done, widget 100 x 60, image 200 x 100"}));
    EXPECT_EQ(Notes(a.output, "image").size(), 2u) << a.output;
    EXPECT_EQ(a.output.find("[Error]"), std::string::npos) << a.output;

    EXPECT_TRUE(RunsAlikeOnFreshData(Args(Data()), a));
}

}  // namespace
