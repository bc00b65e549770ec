/*
 * Checks which camera chosenCamera() picks from the user's option and the lists two probes return.
 * The cases run through one table, and each also states how many lists may be asked for, so that a
 * needless search for devices fails the test.
 */
#include "app/CameraChoice.h"

#include <gtest/gtest.h>

namespace {

using platform::CameraPosition;
using Kind = CameraOption::Kind;

const platform::CameraDevice kSelfie{"/base/soc/i2c@1/ov8858@36", "ov8858", CameraPosition::Front};
const platform::CameraDevice kRear{"/base/soc/i2c@0/imx258@1a", "imx258", CameraPosition::Back};
// A camera without a model, to check that the empty text is passed on and does not rule the camera
// out.
const platform::CameraDevice kWebcam{"usb-0000:00:14.0-5", "", CameraPosition::Back};

TEST(CameraChoice, LibcameraComesFirstThenV4l2ThenTheNightScene)
{
    // This node faces back, yet the case with only a front libcamera camera still expects that
    // camera: the kind of source outranks the position.
    const std::vector<platform::v4l2controls::Device> nodes = {{"/dev/video2", CameraPosition::Back}};
    const struct {
        const char* name;
        CameraOption option;
        std::vector<platform::CameraDevice> libcamera;
        std::vector<platform::v4l2controls::Device> v4l2;
        Kind kind;
        std::string path;
        std::string model;
        int asked;  // lists asked for
    } cases[] = {
        {"the rear camera of a phone", {}, {kSelfie, kRear}, nodes, Kind::Libcamera, kRear.id, "imx258", 1},
        {"only a front camera", {}, {kSelfie}, nodes, Kind::Libcamera, kSelfie.id, "ov8858", 1},
        {"a webcam without a model", {}, {kWebcam}, nodes, Kind::Libcamera, kWebcam.id, "", 1},
        {"libcamera finds none", {}, {}, nodes, Kind::Device, "/dev/video2", "", 2},
        {"no camera at all", {}, {}, {}, Kind::Synthetic, "", "", 2},
        {"forced V4L2", {Kind::Device, "/dev/video0", ""}, {kRear}, nodes, Kind::Device, "/dev/video0", "", 0},
        {"forced libcamera", {Kind::Libcamera, "", ""}, {kRear}, nodes, Kind::Libcamera, "", "", 0},
        {"forced night scene", {Kind::Synthetic, "", ""}, {kRear}, nodes, Kind::Synthetic, "", "", 0},
    };
    for (const auto& c : cases) {
        int asked = 0;
        // Both probes raise the same counter: 0 for a forced camera, 1 when libcamera's list
        // settles it, 2 when the V4L2 list is needed too.
        const CameraProbes probes{[&] {
                                      ++asked;
                                      return c.libcamera;
                                  },
                                  [&] {
                                      ++asked;
                                      return c.v4l2;
                                  }};
        const CameraOption chosen = chosenCamera(c.option, probes);
        // The case's name is printed with a failure, since the line number is the same for the
        // whole table.
        EXPECT_EQ(chosen.kind, c.kind) << c.name;
        EXPECT_EQ(chosen.path, c.path) << c.name;
        EXPECT_EQ(chosen.model, c.model) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

}  // namespace
