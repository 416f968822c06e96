// The demo's widgets frame in a run: its add-on works on the label, the slider, the toggle,
// the input and a sprite through their script classes, the frame's note shows what scripts
// cannot read back, and a scripted touch on the jelly button fires its triggers; two runs
// give the same log.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RunTarvel.h"

namespace {

class DemoWidgetsRun : public e2e::ScratchRun {
protected:
    // The jelly button's centre is the pixel (610, 440) on the default screen.
    std::string Input() {
        const auto file = mDir / "widgets-input.txt";
        std::ofstream(file) << "100 touch 0 began 610 440\n"
                               "102 touch 0 ended 610 440\n";
        return file.string();
    }
    std::vector<std::string> Args(const std::string& data) {
        return {"--frames", "200", "--data", data, "--log", "--input", Input()};
    }
};

TEST_F(DemoWidgetsRun, TheClassesWorkOnTheFrameAndATouchFiresTheJellyTriggers) {
    const e2e::Result a = e2e::RunTarvel(Args(Data()));
    ASSERT_EQ(a.status, 0) << a.output;
    const std::string all = "reset Normal, reset Highlighted, reset Pressed, reset Disabled, ";
    EXPECT_TRUE(e2e::LinesInOrder(a.output, {
                                                "[demo.widgets] loaded",
                                                // The label's text property reads nothing.
                                                "[demo.widgets] label text reads nil, typing false",
                                                "[demo.widgets] slider OnValueChanged 1",
                                                "[demo.widgets] slider value 1",
                                                "[demo.widgets] toggle checked true, its texture true",
                                                "[demo.widgets] input text typed, its label true",
                                                "[demo.widgets] sprite SetDrawFlip(7)",
                                                "[demo.widgets] GO_GetFontString(-1): false",
                                                "Cann't find text arguments: Component:GetFontString",
                                                "[demo.widgets] jelly left pad 120",
                                                "[demo.widgets] 9 widget rows called, 0 not available",
                                                "[demo.widgets] DemoWidgets created true",
                                                "[WidgetNote] label: text 'hello', size 30, spacing 2 3",
                                                "[WidgetNote] sprite: flip 3",
                                                "[TriggerNote] jelly: " + all + "set Pressed",
                                                "[TriggerNote] jelly: " + all + "set Normal",
                                            }));
    EXPECT_EQ(a.output.find("[Error]"), std::string::npos) << a.output;
    EXPECT_EQ(a.output.find("[TriggerNote] jelly: " + all + "set Highlighted"), std::string::npos) << a.output;

    EXPECT_TRUE(RunsAlikeOnFreshData(Args(Data()), a));
}

}  // namespace
