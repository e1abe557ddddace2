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
        std::string texts = "[LAN]\r\n580=Up to date\r\n582=New version\r\n583=Update now?\r\n"
                            "590=Downloading\r\n850=Check failed\r\n851=No connection\r\n"
                            "852=Server error\r\n853=Not a version\r\n854=Too slow\r\n";
        for (int number = UpdateText::kSignatureValid; number <= UpdateText::kNoFirmwareImage;
             ++number) {
            texts += std::to_string(number) + "=Refusal " + std::to_string(number) + "\r\n";
        }
        languages.Write("1033.lan", texts);
        SetLanguageFolder(languages.Path());
        SetCurrentLanguageId(1033);
        settings.softwareVersion = "1.0.1";
        settings.upgradeUrl = server.Base() + "/soft/";
        settings.firmwareUrl = server.Base() + "/fw";
        settings.userDataDir = data.Path();
        settings.signingKey = key.publicKeyText;
    }

    // True when the download folder holds nothing (or does not exist).
    bool TempFolderEmpty() const {
        const fs::path temp = data.Path() + "temp";
        return !fs::exists(temp) || fs::is_empty(temp);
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

TEST_F(UpdateClientTest, SoftwareCheckTakesTheVersionWithoutTheLineEndAnEditorLeaves) {
    for (const char* served : {"1.0.2\n", "1.0.2\r\n", "1.0.2 \t\r\n\r\n", "10.20.3040\n"}) {
        RecordingUpdateView fresh;
        server.Serve("/soft/version", {200, served, false});
        EXPECT_TRUE(CheckSoftwareUpdate(settings, state, fresh)) << served;
        EXPECT_EQ(state.softwareState, 1) << served;
        const std::string version = std::string(served).substr(0, std::string(served).find_first_of(" \t\r\n"));
        EXPECT_EQ(state.NewestSoftwareVersion(), version) << served;
        EXPECT_EQ(fresh.softwareStatus, "New version: v" + version) << served;
    }
}

TEST_F(UpdateClientTest, AFailedSoftwareCheckSaysWhyAndOffersNoUpdate) {
    struct Case {
        ServedFile answer;
        const char* status;
    };
    const std::vector<Case> cases = {
        {{200, "1.0.2.33333", false}, "Check failed: Not a version"}, // 11 characters
        {{200, "", false}, "Check failed: Not a version"},
        {{200, "-1", false}, "Check failed: Not a version"}, // "no update" of some servers
        {{200, "none", false}, "Check failed: Not a version"},
        {{200, "1..2", false}, "Check failed: Not a version"},
        {{200, " 1.0.2", false}, "Check failed: Not a version"}, // only the end is trimmed
        {{200, "../../x", false}, "Check failed: Not a version"}, // not usable in a file name
        {{200, std::string("1.0\0/x", 7), false}, "Check failed: Not a version"},
        {{200, "<html>" + std::string(3000, ' ') + "</html>", false}, "Check failed: Not a version"},
        {{404, "1.0.2", false}, "Check failed: Server error (HTTP 404)"}, // an error page
        {{500, "9", true}, "Check failed: Server error (HTTP 500)"},
    };
    for (const Case& c : cases) {
        state.softwareState = 2;
        state.SetNewestSoftwareVersion("1.0.1");
        server.Serve("/soft/version", c.answer);
        RecordingUpdateView fresh;
        EXPECT_FALSE(CheckSoftwareUpdate(settings, state, fresh)) << c.answer.body;
        EXPECT_EQ(fresh.softwareStatus, c.status) << c.answer.body;
        EXPECT_EQ(fresh.softwareButton, 1) << c.answer.body; // the check can be tried again
        EXPECT_TRUE(fresh.notices.empty()) << c.answer.body;
        EXPECT_EQ(state.softwareState, 2);
        EXPECT_EQ(state.NewestSoftwareVersion(), "");
    }
    settings.upgradeUrl = "http://127.0.0.1:1/";
    EXPECT_FALSE(CheckSoftwareUpdate(settings, state, view));
    EXPECT_EQ(view.softwareStatus, "Check failed: No connection");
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
    server.Serve("/fw/mouse/version", {200, "123456789\r\n", false});
    EXPECT_FALSE(CheckFirmwareUpdate(settings, "", state, view));
    EXPECT_EQ(state.NewestFirmwareVersion(), "123456789");
    EXPECT_EQ(view.calls, 0); // no mouse version: no verdict and nothing to say

    server.Serve("/fw/mouse/version", {200, "1234567890", false});
    EXPECT_FALSE(CheckFirmwareUpdate(settings, "102", state, view));
    EXPECT_EQ(state.NewestFirmwareVersion(), "");
    EXPECT_EQ(view.firmwareStatus, "Check failed: Not a version");
    EXPECT_EQ(view.firmwareButton, 1);
    server.Serve("/fw/mouse/version", {404, "104", false});
    EXPECT_FALSE(CheckFirmwareUpdate(settings, "102", state, view));
    EXPECT_EQ(view.firmwareStatus, "Check failed: Server error (HTTP 404)");
    const int calls = view.calls;
    settings.firmwareUrl.clear();
    EXPECT_FALSE(CheckFirmwareUpdate(settings, "102", state, view));
    EXPECT_EQ(view.calls, calls);
    EXPECT_EQ(state.firmwareState, 0);
    EXPECT_TRUE(view.notices.empty());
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
        EXPECT_TRUE(TempFolderEmpty()) << c.what; // a refused package is deleted at once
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

    EXPECT_TRUE(TempFolderEmpty());

    // A transfer broken off half way: the part file is not taken for the package, nor kept.
    const std::string whole = MakeZip({{"Mouse-Setup-1.0.2.run", std::string(30000, 'i')}});
    ServedFile cut{200, whole, false};
    cut.cutAfter = whole.size() / 2;
    server.Serve("/soft///Mouse-Setup-1.0.2.zip", cut);
    server.Serve("/soft///Mouse-Setup-1.0.2.zip.minisig", {200, Sign(key, whole), false});
    EXPECT_EQ(DownloadSoftwareUpdate(settings, state, view, launcher),
              UpdateOutcome::kDownloadFailed);
    EXPECT_TRUE(TempFolderEmpty());

    // A signed package that lacks the installer: nothing of it is left.
    data.Write("temp/Mouse-Setup-1.0.2.run", "left by an earlier run");
    const std::string zip = MakeZip({{"readme.txt", "no installer"}});
    ServePackage("/soft///Mouse-Setup-1.0.2.zip", zip, Sign(key, zip));
    EXPECT_EQ(DownloadSoftwareUpdate(settings, state, view, launcher), UpdateOutcome::kMissingFile);
    EXPECT_TRUE(TempFolderEmpty());

    // A signed file that is not an archive.
    ServePackage("/soft///Mouse-Setup-1.0.2.zip", "not a zip", Sign(key, "not a zip"));
    EXPECT_EQ(DownloadSoftwareUpdate(settings, state, view, launcher), UpdateOutcome::kNotUnpacked);
    EXPECT_TRUE(TempFolderEmpty());

    EXPECT_TRUE(launcher.launched.empty());
    const std::vector<std::pair<UpdateKind, std::string>> refusals = {
        {UpdateKind::kSoftware, "Refusal 864"},
        {UpdateKind::kSoftware, "Refusal 864"},
        {UpdateKind::kSoftware, "Refusal 866"},
        {UpdateKind::kSoftware, "Refusal 865"}};
    EXPECT_EQ(view.refusals, refusals);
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

    EXPECT_TRUE(TempFolderEmpty());

    state.SetNewestFirmwareVersion("104"); // nothing served for it
    EXPECT_EQ(DownloadFirmwareUpdate(settings, state, view, writer),
              UpdateOutcome::kDownloadFailed);
    EXPECT_TRUE(TempFolderEmpty());
    EXPECT_EQ(writes, 0);
    // Every refusal says why, in the language's words.
    const std::vector<std::pair<UpdateKind, std::string>> refusals = {
        {UpdateKind::kFirmware, "Refusal 860"}, // signed with another key
        {UpdateKind::kFirmware, "Refusal 856"},
        {UpdateKind::kFirmware, "Refusal 869"},
        {UpdateKind::kFirmware, "Refusal 864"}};
    EXPECT_EQ(view.refusals, refusals);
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
