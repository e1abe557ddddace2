#include "i18n/LanguageText.h"
#include "update/InstallerLauncher.h"
#include "update/LocalHttpServer.h"
#include "update/UpdateClient.h"
#include "update/UpdateTestSupport.h"
#include "update/UpdateTexts.h"
#include "worker/DeviceMainDef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class RecordingUpdateView : public UpdateView {
public:
    void SetSoftwareStatus(const std::string& text) override {
        softwareStatus = text;
        ++calls;
    }
    void EnableSoftwareButton(bool enabled) override {
        softwareButton = enabled;
        ++calls;
    }
    void SetFirmwareStatus(const std::string& text) override {
        firmwareStatus = text;
        ++calls;
    }
    void EnableFirmwareButton(bool enabled) override {
        firmwareButton = enabled;
        ++calls;
    }
    void NotifyUpdateAvailable(UpdateKind kind) override {
        notices.push_back(kind);
        ++calls;
    }
    void ShowDownloadProgress(int percent) override { download.push_back(percent); }
    void ShowFirmwareProgress(int text, int percent) override { popup.emplace_back(text, percent); }
    void ShowCannotInstall(UpdateKind kind, const std::string& reason) override {
        refusals.emplace_back(kind, reason);
    }

    int calls = 0;
    std::string softwareStatus = "unchanged";
    std::string firmwareStatus = "unchanged";
    int softwareButton = -1;
    int firmwareButton = -1;
    std::vector<UpdateKind> notices;
    std::vector<int> download;
    std::vector<std::pair<int, int>> popup;
    std::vector<std::pair<UpdateKind, std::string>> refusals;
};

class FakeLauncher : public InstallerLauncher {
public:
    bool Launch(const std::string& path) override {
        launched.push_back(path);
        startedContent = ReadWholeFile(path);
        return canStart;
    }
    void EndProcess() override { ended = true; }

    bool canStart = true;
    std::vector<std::string> launched;
    std::string startedContent;
    bool ended = false;
};

class UpdateClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Started());
        languages.Write(
            "1033.lan",
            "[LAN]\r\n580=Up to date\r\n582=New version\r\n583=Update now?\r\n590=Downloading\r\n");
        SetLanguageFolder(languages.Path());
        SetCurrentLanguageId(1033);
        settings.softwareVersion = "1.0.1";
        settings.upgradeUrl = server.Base() + "/soft/";
        settings.firmwareUrl = server.Base() + "/fw";
        settings.userDataDir = data.Path();
        settings.signingKey = key.publicKeyText;
    }

    // Serves a package and its signature at the address the update steps will ask for.
    void ServePackage(const std::string& urlPath, const std::string& zip,
                      const std::string& signature) {
        server.Serve(urlPath, {200, zip, false});
        server.Serve(urlPath + ".minisig", {200, signature, false});
    }

    LocalHttpServer server;
    ScratchFolder languages;
    ScratchFolder data;
    SigningKey key = MakeSigningKey();
    UpdateSettings settings;
    DeviceMainDef state;
    RecordingUpdateView view;
};

TEST_F(UpdateClientTest, SoftwareCheckOffersNewerAndDifferentlyShapedVersions) {
    struct Case {
        const char* served;
        int state;
        const char* status;
        bool button;
        bool noticed;
    };
    const Case cases[] = {
        {"1.0.2", 1, "New version: v1.0.2", true, true},
        {"1.0.1", 2, "Up to date", false, false},
        {"1.0", 1, "New version: v1.0", true, true},
        {"1.0.0", 2, "Up to date", false, false},
        {"10.20.3040", 1, "New version: v10.20.3040", true, true}, // 10 characters: accepted
    };
    for (const Case& c : cases) {
        RecordingUpdateView fresh;
        server.Serve("/soft/version", {200, c.served, false});
        EXPECT_TRUE(CheckSoftwareUpdate(settings, state, fresh)) << c.served;
        EXPECT_EQ(state.softwareState, c.state) << c.served;
        EXPECT_EQ(fresh.softwareStatus, c.status) << c.served;
        EXPECT_EQ(fresh.softwareButton, c.button ? 1 : 0) << c.served;
        EXPECT_EQ(fresh.notices.size(), c.noticed ? 1u : 0u) << c.served;
        EXPECT_EQ(state.NewestSoftwareVersion(), c.served);
    }
}

TEST_F(UpdateClientTest, SoftwareCheckIgnoresBadAnswersAndChangesNothing) {
    const std::vector<ServedFile> answers = {
        {200, "1.0.2.33333", false}, // 11 characters
        {200, "", false},
        {404, "1.0.2", false}, // an error page is not a version
        {500, "9", true},
        {200, "../../x", false}, // not usable in a file name
        {200, "1.0.2\r\n", false},
        {200, std::string("1.0\0/x", 7), false},
    };
    for (const ServedFile& answer : answers) {
        state.softwareState = 2;
        state.SetNewestSoftwareVersion("1.0.1");
        server.Serve("/soft/version", answer);
        EXPECT_FALSE(CheckSoftwareUpdate(settings, state, view)) << answer.body;
        EXPECT_EQ(view.calls, 0) << answer.body;
        EXPECT_EQ(state.softwareState, 2);
        EXPECT_EQ(state.NewestSoftwareVersion(), "");
    }
}

TEST_F(UpdateClientTest, FirmwareCheckShowsTheVersionAsFirstDigitDotLastTwo) {
    server.Serve("/fw/mouse/version", {200, "103", false});
    EXPECT_TRUE(CheckFirmwareUpdate(settings, "102", state, view));
    EXPECT_EQ(state.firmwareState, 1);
    EXPECT_EQ(view.firmwareStatus, "New version: V1.03");
    EXPECT_EQ(view.firmwareButton, 1);
    EXPECT_EQ(view.notices, std::vector<UpdateKind>{UpdateKind::kFirmware});

    RecordingUpdateView same;
    EXPECT_TRUE(CheckFirmwareUpdate(settings, "103", state, same));
    EXPECT_EQ(state.firmwareState, 2);
    EXPECT_EQ(same.firmwareStatus, "Up to date");
    EXPECT_EQ(same.firmwareButton, 0);
    EXPECT_TRUE(same.notices.empty());
}

TEST_F(UpdateClientTest, FirmwareCheckNeedsBothVersionsAndAnAnswerWithinNineCharacters) {
    server.Serve("/fw/mouse/version", {200, "123456789", false});
    EXPECT_FALSE(CheckFirmwareUpdate(settings, "", state, view));
    EXPECT_EQ(state.NewestFirmwareVersion(), "123456789");
    EXPECT_EQ(view.calls, 0);

    server.Serve("/fw/mouse/version", {200, "1234567890", false});
    EXPECT_FALSE(CheckFirmwareUpdate(settings, "102", state, view));
    EXPECT_EQ(state.NewestFirmwareVersion(), "");
    server.Serve("/fw/mouse/version", {404, "104", false});
    EXPECT_FALSE(CheckFirmwareUpdate(settings, "102", state, view));
    settings.firmwareUrl.clear();
    EXPECT_FALSE(CheckFirmwareUpdate(settings, "102", state, view));
    EXPECT_EQ(view.calls, 0);
    EXPECT_EQ(state.firmwareState, 0);
}

TEST(UpdateNames, AddressesAreJoinedExactlyAsConfigured) {
    EXPECT_EQ(SoftwarePackageUrl("http://h/up/", "1.0.2"), "http://h/up///Mouse-Setup-1.0.2.zip");
    EXPECT_EQ(SoftwarePackageUrl("http://h/up", "1.0.2"), "http://h/up//Mouse-Setup-1.0.2.zip");
    EXPECT_EQ(SoftwareVersionUrl("http://h/up/"), "http://h/up/version");
    EXPECT_EQ(FirmwareVersionUrl("http://h/fw"), "http://h/fw/mouse/version");
    EXPECT_EQ(FirmwarePackageUrl("http://h/fw", "103"), "http://h/fw//mouse//firmware-103.zip");
    EXPECT_EQ(InstallerFileName("1.0.2"), "Mouse-Setup-1.0.2.run");
    EXPECT_EQ(FirmwareImageName("103"), "firmware-103.bin");
    EXPECT_EQ(UpdateTempDir("/d/Mouse Files/"), "/d/Mouse Files/temp/");
    EXPECT_EQ(UpdateTempDir("/d/Mouse Files"), "/d/Mouse Files/temp/");
    EXPECT_EQ(FirmwareVersionLabel("103"), "1.03");
    EXPECT_EQ(FirmwareVersionLabel("1"), "1.1");
}

TEST_F(UpdateClientTest, PromptAndProgressTexts) {
    EXPECT_EQ(UpdatePromptText(UpdateKind::kSoftware, "1.0.2"), "New version:V1.0.2, Update now?");
    EXPECT_EQ(UpdatePromptText(UpdateKind::kFirmware, "103"), "New version:V1.03, Update now?");
    EXPECT_EQ(UpdatePromptCaption(UpdateKind::kSoftware), UpdateText::kSoftwareCaption);
    EXPECT_EQ(UpdatePromptCaption(UpdateKind::kFirmware), UpdateText::kFirmwareCaption);
    EXPECT_EQ(ProgressLine(UpdateText::kDownloading, 55), "Downloading: 55%");
}

TEST_F(UpdateClientTest, SoftwareDownloadStartsTheVerifiedInstallerAndEnds) {
    state.SetNewestSoftwareVersion("1.0.2");
    const std::string zip =
        MakeZip({{"Mouse-Setup-1.0.2.run", "#!/bin/sh\n"}, {"../outside.txt", "x"}});
    // The upgrade address ends in '/', so the package is asked for with "///" before its name.
    ServePackage("/soft///Mouse-Setup-1.0.2.zip", zip, Sign(key, zip, true));
    FakeLauncher launcher;
    EXPECT_EQ(DownloadSoftwareUpdate(settings, state, view, launcher), UpdateOutcome::kDone);
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(launcher.launched[0], data.Path() + "temp/Mouse-Setup-1.0.2.run");
    EXPECT_EQ(launcher.startedContent, "#!/bin/sh\n");
    EXPECT_TRUE(launcher.ended);
    EXPECT_TRUE(view.refusals.empty());
    EXPECT_EQ(view.download.front(), 0);
    EXPECT_EQ(view.download.back(), 100);
    EXPECT_FALSE(fs::exists(data.Path() + "temp/Mouse-Setup-1.0.2.zip")); // unpacked, then deleted
    EXPECT_FALSE(fs::exists(data.Path() + "outside.txt"));
}

TEST_F(UpdateClientTest, SoftwareInstallerIsNotStartedWithoutAValidSignature) {
    state.SetNewestSoftwareVersion("1.0.2");
    const std::string zip = MakeZip({{"Mouse-Setup-1.0.2.run", "#!/bin/sh\n"}});
    const SigningKey stranger = MakeSigningKey();
    struct Case {
        const char* what;
        std::string signature;
        bool serveSignature;
        std::string configuredKey;
        UpdateOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"foreign key", Sign(stranger, zip), true, key.publicKeyText,
         UpdateOutcome::kSignatureRejected},
        {"other file", Sign(key, zip + "x"), true, key.publicKeyText,
         UpdateOutcome::kSignatureRejected},
        {"no signature", "", false, key.publicKeyText, UpdateOutcome::kSignatureRejected},
        {"no key", Sign(key, zip), true, "", UpdateOutcome::kNoKey},
    };
    for (const Case& c : cases) {
        LocalHttpServer own;
        own.Serve("/soft///Mouse-Setup-1.0.2.zip", {200, zip, false});
        if (c.serveSignature) {
            own.Serve("/soft///Mouse-Setup-1.0.2.zip.minisig", {200, c.signature, false});
        }
        settings.upgradeUrl = own.Base() + "/soft/";
        settings.signingKey = c.configuredKey;
        RecordingUpdateView fresh;
        FakeLauncher launcher;
        EXPECT_EQ(DownloadSoftwareUpdate(settings, state, fresh, launcher), c.outcome) << c.what;
        EXPECT_TRUE(launcher.launched.empty()) << c.what;
        EXPECT_FALSE(launcher.ended) << c.what;
        ASSERT_EQ(fresh.refusals.size(), 1u) << c.what;
        EXPECT_EQ(fresh.refusals[0].first, UpdateKind::kSoftware);
        EXPECT_FALSE(fresh.refusals[0].second.empty());
        EXPECT_FALSE(fs::exists(data.Path() + "temp/Mouse-Setup-1.0.2.run")) << c.what;
        if (c.outcome == UpdateOutcome::kNoKey) {
            EXPECT_TRUE(own.Requests().empty()); // nothing is downloaded without a key
        }
    }
}

TEST_F(UpdateClientTest, SoftwareDownloadFailuresStartNothingEvenWithAnOldInstallerLeftOver) {
    state.SetNewestSoftwareVersion("1.0.2");
    data.Write("temp/Mouse-Setup-1.0.2.run", "left by an earlier run");
    FakeLauncher launcher;
    // 404: no file is saved and the old installer is not taken.
    EXPECT_EQ(DownloadSoftwareUpdate(settings, state, view, launcher),
              UpdateOutcome::kDownloadFailed);
    EXPECT_FALSE(fs::exists(data.Path() + "temp/Mouse-Setup-1.0.2.zip"));

    // A transfer broken off half way: the part file is not taken for the package.
    const std::string whole = MakeZip({{"Mouse-Setup-1.0.2.run", std::string(30000, 'i')}});
    ServedFile cut{200, whole, false};
    cut.cutAfter = whole.size() / 2;
    server.Serve("/soft///Mouse-Setup-1.0.2.zip", cut);
    server.Serve("/soft///Mouse-Setup-1.0.2.zip.minisig", {200, Sign(key, whole), false});
    EXPECT_EQ(DownloadSoftwareUpdate(settings, state, view, launcher),
              UpdateOutcome::kDownloadFailed);

    // A signed package that lacks the installer.
    data.Write("temp/Mouse-Setup-1.0.2.run", "left by an earlier run");
    const std::string zip = MakeZip({{"readme.txt", "no installer"}});
    ServePackage("/soft///Mouse-Setup-1.0.2.zip", zip, Sign(key, zip));
    EXPECT_EQ(DownloadSoftwareUpdate(settings, state, view, launcher), UpdateOutcome::kMissingFile);

    // A signed file that is not an archive.
    ServePackage("/soft///Mouse-Setup-1.0.2.zip", "not a zip", Sign(key, "not a zip"));
    EXPECT_EQ(DownloadSoftwareUpdate(settings, state, view, launcher), UpdateOutcome::kNotUnpacked);

    EXPECT_TRUE(launcher.launched.empty());
    EXPECT_EQ(view.refusals.size(), 4u);
}

TEST_F(UpdateClientTest, FirmwareDownloadHandsTheVerifiedImageToTheWriter) {
    state.SetNewestFirmwareVersion("103");
    std::string image(100, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>(i);
    }
    const std::string zip = MakeZip({{"firmware-103.bin", image}});
    ServePackage("/fw//mouse//firmware-103.zip", zip, Sign(key, zip));
    data.Write("temp/stale.txt", "removed with the folder");

    std::vector<std::uint8_t> received;
    const FirmwareWriter writer = [&](const std::vector<std::uint8_t>& bytes,
                                      const FirmwareProgress& progress) {
        received = bytes;
        progress(592, 100);
        return true;
    };
    EXPECT_EQ(DownloadFirmwareUpdate(settings, state, view, writer), UpdateOutcome::kDone);
    EXPECT_EQ(std::string(received.begin(), received.end()), image);
    const std::vector<std::pair<int, int>> popup = {{UpdateText::kDownloading, 5},
                                                    {UpdateText::kPreparing, 7},
                                                    {UpdateText::kPreparing, 10},
                                                    {UpdateText::kWriting, 100},
                                                    {UpdateText::kFinished, 100}};
    EXPECT_EQ(view.popup, popup);
    EXPECT_FALSE(fs::exists(data.Path() + "temp/firmware-103.bin"));
    EXPECT_FALSE(fs::exists(data.Path() + "temp/firmware-103.zip"));
    EXPECT_FALSE(fs::exists(data.Path() + "temp/stale.txt"));
}

TEST_F(UpdateClientTest, FirmwareIsNotFlashedWithoutAValidSignatureOrImage) {
    state.SetNewestFirmwareVersion("103");
    const std::string zip = MakeZip({{"firmware-103.bin", "image"}});
    int writes = 0;
    const FirmwareWriter writer = [&](const std::vector<std::uint8_t>&, const FirmwareProgress&) {
        ++writes;
        return true;
    };
    ServePackage("/fw//mouse//firmware-103.zip", zip, Sign(MakeSigningKey(), zip));
    EXPECT_EQ(DownloadFirmwareUpdate(settings, state, view, writer),
              UpdateOutcome::kSignatureRejected);
    ASSERT_EQ(view.refusals.size(), 1u);
    EXPECT_EQ(view.refusals[0].first, UpdateKind::kFirmware);

    settings.signingKey.clear();
    EXPECT_EQ(DownloadFirmwareUpdate(settings, state, view, writer), UpdateOutcome::kNoKey);
    EXPECT_EQ(view.refusals.size(), 2u);

    settings.signingKey = key.publicKeyText;
    const std::string empty = MakeZip({{"firmware-103.bin", ""}});
    ServePackage("/fw//mouse//firmware-103.zip", empty, Sign(key, empty));
    EXPECT_EQ(DownloadFirmwareUpdate(settings, state, view, writer), UpdateOutcome::kMissingFile);

    state.SetNewestFirmwareVersion("104"); // nothing served for it
    EXPECT_EQ(DownloadFirmwareUpdate(settings, state, view, writer),
              UpdateOutcome::kDownloadFailed);
    EXPECT_EQ(writes, 0);
}

TEST_F(UpdateClientTest, NoDataFolderMeansNoDownloadAndNoFolderRemoved) {
    const fs::path workingTemp = fs::current_path() / "temp";
    const bool existed = fs::exists(workingTemp);
    settings.userDataDir.clear();
    state.SetNewestFirmwareVersion("103");
    state.SetNewestSoftwareVersion("1.0.2");
    FakeLauncher launcher;
    EXPECT_EQ(DownloadFirmwareUpdate(settings, state, view, nullptr),
              UpdateOutcome::kDownloadFailed);
    EXPECT_EQ(DownloadSoftwareUpdate(settings, state, view, launcher),
              UpdateOutcome::kDownloadFailed);
    EXPECT_EQ(fs::exists(workingTemp), existed);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateClientTest, AFailedFirmwareWriteStillFinishesThePopup) {
    state.SetNewestFirmwareVersion("103");
    const std::string zip = MakeZip({{"firmware-103.bin", "image"}});
    ServePackage("/fw//mouse//firmware-103.zip", zip, Sign(key, zip));
    const FirmwareWriter failing = [](const std::vector<std::uint8_t>&, const FirmwareProgress&) {
        return false;
    };
    EXPECT_EQ(DownloadFirmwareUpdate(settings, state, view, failing), UpdateOutcome::kWriteFailed);
    EXPECT_EQ(view.popup.back(), std::make_pair(UpdateText::kFinished, 100));
    EXPECT_FALSE(fs::exists(data.Path() + "temp/firmware-103.bin"));
}

} // namespace
