// The probe: what it opens and sends, and what it reads from an answer.
#include "FakeNodes.h"

#include "device/HidDeviceManager.h"
#include "device/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

std::vector<uint8_t> InformationReply() {
    std::vector<uint8_t> reply(64, 0);
    reply[0] = Command::kInformation;
    const char id[] = "NX01";
    std::memcpy(&reply[InfoReply::kDeviceId], id, 4);
    reply[InfoReply::kFirmware] = 0x07;
    reply[InfoReply::kFirmware + 1] = 0x01;
    reply[InfoReply::kSensorId] = 149;
    reply[InfoReply::kRateClass] = 64;
    reply[InfoReply::kBatteryA] = 75;
    reply[InfoReply::kBatteryB] = 1;
    reply[InfoReply::kPresence] = 1;
    return reply;
}

TEST(Probe, AsksOnlyUnknownVendorNodesAndOnlyWhoTheyAre) {
    FakeNodes nodes;
    // A keyboard of unknown ids, a known mouse's vendor node, and an unknown node listed once
    // per collection (boot mouse first, as a node whose first collection is not the vendor's).
    nodes.Add(FakeInterface("/fake/keyboard", 0x046d, 0xc31c, 0x0001, 0x0006));
    nodes.Add(FakeInterface("/fake/known", 0x1209, 0x0001, HidUsage::kVendorPage, HidUsage::kVendorUsage));
    nodes.Add(FakeInterface("/fake/new", 0x1209, 0x0042, 0x0001, 0x0002));
    nodes.Add(FakeInterface("/fake/new", 0x1209, 0x0042, HidUsage::kVendorPage, HidUsage::kVendorUsage));
    nodes.At(2).replies.push_back(InformationReply()); // the node opens by its first entry
    nodes.At(1).replies.push_back(InformationReply());
    ModeEntry known;
    known.vendorId = 0x1209;
    known.productId = 0x0001;
    known.deviceType = 201;

    const std::vector<ProbeNode> found = ProbeHidNodes(nodes, {known});

    ASSERT_EQ(found.size(), 3u); // one entry per node
    EXPECT_EQ(found[0].verdict, ProbeVerdict::kNotThisProtocol);
    EXPECT_EQ(found[1].verdict, ProbeVerdict::kKnownModel);
    EXPECT_EQ(found[1].knownDeviceType, 201);
    ASSERT_EQ(found[2].verdict, ProbeVerdict::kIdentified);
    EXPECT_EQ(found[2].usages.size(), 2u);

    // Neither the keyboard nor the known mouse is opened; the new one gets one request: 0x10.
    EXPECT_EQ(nodes.opened, std::vector<std::string>{"/fake/new"});
    ASSERT_EQ(nodes.written.size(), 1u);
    EXPECT_EQ(nodes.written[0].first, "/fake/new");
    const std::vector<uint8_t>& request = nodes.written[0].second;
    EXPECT_EQ(request.size(), 65u);
    EXPECT_EQ(request[Frame::kCommand], Command::kInformation);
    EXPECT_TRUE(std::all_of(request.begin() + Frame::kPacket + 1, request.end(),
                            [](uint8_t b) { return b == 0; })); // no payload, checksum 0

    const ProbeIdentity& id = found[2].identity;
    EXPECT_EQ(id.deviceId, "NX01");
    EXPECT_EQ(id.firmware, 0x0107);
    EXPECT_EQ(id.sensorId, 149);
    EXPECT_EQ(id.rateClass, 64);
    EXPECT_EQ(id.batteryA, 75);
    EXPECT_EQ(id.batteryB, 1);
    EXPECT_TRUE(id.present);
}

TEST(Probe, SilentOrUnopenableNodesAreSaidSo) {
    FakeNodes nodes;
    nodes.Add(FakeInterface("/fake/silent", 0x1209, 0x0042, HidUsage::kVendorPage, HidUsage::kVendorUsage));
    HidInterfaceInfo gone = FakeInterface("/fake/gone", 0x1209, 0x0043, HidUsage::kVendorPage,
                                          HidUsage::kVendorUsage);
    const std::vector<ProbeNode> found = ProbeHidNodes(nodes, {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].verdict, ProbeVerdict::kNoAnswer);
    // The one request, read back until the exchange gave up; never a second command.
    ASSERT_EQ(nodes.written.size(), 1u);
    EXPECT_EQ(nodes.written[0].second[Frame::kCommand], Command::kInformation);

    FakeNodes missing;
    missing.Add(gone);
    // A node that is a file the user may not open is not opened at all.
    HidInterfaceInfo locked = gone;
    locked.path = "/proc/1/mem";
    missing.Add(locked);
    const std::vector<ProbeNode> refused = ProbeHidNodes(missing, {});
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].verdict, ProbeVerdict::kNoAnswer);
    if (geteuid() != 0) {
        EXPECT_EQ(refused[1].verdict, ProbeVerdict::kNoAccess);
        EXPECT_FALSE(refused[1].accessProblem.empty());
    }
}

TEST(Probe, UdevRuleForIdsTheShippedRuleDoesNotGrant) {
    EXPECT_TRUE(ShippedRuleCovers(0x1209, 0x0001));
    EXPECT_TRUE(ShippedRuleCovers(0x1209, 0x000F));
    EXPECT_FALSE(ShippedRuleCovers(0x1209, 0x0010));
    EXPECT_FALSE(ShippedRuleCovers(0x1208, 0x0001));
    EXPECT_EQ(UdevRuleLine(0x1209, 0x0042),
              "SUBSYSTEM==\"hidraw\", KERNEL==\"hidraw*\", ATTRS{idVendor}==\"1209\", "
              "ATTRS{idProduct}==\"0042\", TAG+=\"uaccess\"");
}

} // namespace
