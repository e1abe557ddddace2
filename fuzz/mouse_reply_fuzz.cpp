// The mouse's side of the wire is arbitrary: a backend whose enumeration and every read come
// from the input (0..65 bytes, any command and status, time-outs and errors) drives the scan,
// exchanges, the information request, the settings read into the store, the device-state read,
// the device refresh and the idle notification poll, and the settings the mouse reported are
// written back to it. Nothing crashes; the manager only reads and
// writes handles it has open, closes every handle it opened, and an accepted exchange really
// echoed its command with status 0.

#include "FuzzSupport.h"

#include "device/ButtonCommands.h"
#include "device/DeviceContext.h"
#include "device/DeviceRefresh.h"
#include "device/DeviceStatePoll.h"
#include "device/DeviceView.h"
#include "device/HidBackend.h"
#include "device/HidDeviceManager.h"
#include "device/LightingCommands.h"
#include "device/PerformanceCommands.h"
#include "device/SettingsRead.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kVendor = 0x1209;
constexpr int kCablePid = 0x0001;
constexpr int kReceiverPid = 0x0002;
// Listed below under the other device type and with the one-letter id "M", so a scan can meet
// interfaces of two types.
constexpr int kShortIdPid = 0x0003;
constexpr int kType = 7;
constexpr int kOtherType = 8;
constexpr int kMaxInterfaces = 4;
// Bounds the work for one input, however long it is.
constexpr int kMaxOperations = 64;

// Reads the input front to back; past its end every value is 0.
class Input {
public:
    // Keeps the pointer without copying, so the bytes must outlive this object.
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Low byte first: 0x34 then 0x12 gives 0x1234. The low byte is read in its own statement
    // because the order of two Byte() calls within one expression is not fixed.
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Shares one Input with the operation loop, so bytes taken by a scan or a read move the point from
// which the next operation is chosen. The set of open handles is the reference against which the
// manager's behaviour is checked.
class FuzzedBackend : public HidBackend {
public:
    explicit FuzzedBackend(Input& input) : input_(input) {}

    std::vector<HidInterfaceInfo> Enumerate() override {
        // The last product id belongs to none of the modes added below, so a scan also meets an
        // unknown device.
        static constexpr std::uint16_t kPids[] = {kCablePid, kReceiverPid, kShortIdPid, 0x7777};
        static constexpr std::uint16_t kUsages[][2] = {
            {HidUsage::kGenericPage, HidUsage::kGenericUsage},
            {HidUsage::kVendorPage, HidUsage::kVendorUsage},
            {HidUsage::kUpgradePage, HidUsage::kUpgradeUsage},
            {0x000C, 0x0001}};
        std::vector<HidInterfaceInfo> list;
        const int count = input_.Byte() % (kMaxInterfaces + 1);
        for (int i = 0; i < count; ++i) {
            // Bits 0-1 pick the product id, bits 2-3 the usage pair. For example, 0x16 gives
            // kShortIdPid, the vendor usage and a path that does not open.
            const std::uint8_t shape = input_.Byte();
            HidInterfaceInfo info;
            info.vendorId = kVendor;
            info.productId = kPids[shape & 3];
            info.usagePage = kUsages[(shape >> 2) & 3][0];
            info.usage = kUsages[(shape >> 2) & 3][1];
            info.releaseNumber = input_.Word();
            info.interfaceNumber = i;
            // Bit 4: the path does not open.
            info.path = ((shape & 0x10) != 0 ? "gone" : "hid") + std::to_string(i);
            list.push_back(info);
        }
        return list;
    }

    HidHandle Open(const std::string& path) override {
        if (path.rfind("gone", 0) == 0) {
            return kNoHidHandle;
        }
        // Numbers are not reused within a backend, so a handle kept after its close is caught by
        // CheckOpen even if the same path has been opened again.
        const HidHandle handle = nextHandle_++;
        open_.insert(handle);
        return handle;
    }

    int Write(HidHandle handle, const uint8_t* data, std::size_t length) override {
        CheckOpen(handle);
        if (length == 0 || length > kHidReportSize) {
            std::abort();
        }
        // Remembered so that Read can build a matching reply; a write too short to hold a command
        // counts as command 0.
        lastCommand_ = length > Frame::kCommand ? data[Frame::kCommand] : 0;
        return static_cast<int>(length);
    }

    // One header byte: 0xFF an error, otherwise the length (0..65, 0 is a time-out). A second
    // byte may make the reply echo the last command and carry status 0, then the bytes follow.
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int /*timeoutMs*/) override {
        CheckOpen(handle);
        // Once the input is used up, each read is a time-out, so a caller that reads until nothing
        // comes cannot go on for ever.
        if (input_.Empty()) {
            return 0;
        }
        const std::uint8_t header = input_.Byte();
        if (header == 0xFF) {
            return -1;
        }
        // With 65-byte reports this is the remainder by 66: a header of 70 gives 4 bytes, and 66
        // gives 0, a time-out.
        const std::size_t wanted = header % (kHidReportSize + 1);
        if (wanted == 0) {
            return 0;
        }
        const std::uint8_t shape = input_.Byte();
        std::uint8_t reply[kHidReportSize] = {};
        for (std::size_t i = 0; i < wanted; ++i) {
            reply[i] = input_.Byte();
        }
        if ((shape & 1) != 0) {
            reply[Frame::kReplyCommand] = lastCommand_;
        }
        // The accepted status is set only when the reply is long enough to contain it; shorter
        // replies stay short.
        if ((shape & 2) != 0 && wanted > Frame::kReplyStatus) {
            reply[Frame::kReplyStatus] = Frame::kStatusAccepted;
        }
        // The caller's buffer may be smaller than the reply, so the copy is cut to it. The surplus
        // bytes have still been taken from the input.
        const std::size_t count = std::min(wanted, length);
        std::memcpy(data, reply, count);
        return static_cast<int>(count);
    }

    void Close(HidHandle handle) override {
        CheckOpen(handle);
        open_.erase(handle);
    }

    std::size_t OpenCount() const { return open_.size(); }

private:
    // Aborts on a handle that was never opened or is already closed, which also makes a second
    // Close of the same handle a failure.
    void CheckOpen(HidHandle handle) const {
        if (open_.count(handle) == 0) {
            std::abort();
        }
    }

    Input& input_;
    std::set<HidHandle> open_;
    HidHandle nextHandle_ = 1;
    // One value for all handles: a reply may echo a command that was written to a different
    // interface.
    std::uint8_t lastCommand_ = 0;
};

// A store with two profiles and three lighting rows each, made once and copied for every input.
std::string MakeTemplate(const fuzz::TempFolder& folder) {
    ConfigStore store;
    if (!store.OpenStore(folder.Dir() + "template/", "mouse")) {
        std::abort();
    }
    for (int i = 1; i <= 2; ++i) {
        ProfileRecord record;
        record.name = "P" + std::to_string(i);
        // The lighting rows are tied to the profile by the number the store returns, not by the
        // loop counter.
        const int profile = store.AddProfile(record);
        for (int mode = 1; mode <= 3; ++mode) {
            LightRecord light;
            light.profile = profile;
            light.mode = mode;
            light.name = "light";
            store.AddLight(light);
        }
    }
    const std::string path = store.Path();
    store.CloseStore();
    return path;
}

// The active handle is dropped before the handles are closed, so it cannot go on naming a closed
// one. The old handles are closed before the scan looks for new ones.
void Rescan(HidDeviceManager& hid) {
    hid.ClearActive();
    hid.CloseAll();
    hid.Scan();
    hid.SetOpened(true);
}

// A refused exchange is fine whatever the report holds. The reply arrives in the same report that
// carried the request, so the command is compared with the argument.
void CheckedExchange(HidDeviceManager& hid, std::uint8_t command, std::size_t length) {
    HidReport report = Frame::Request(command);
    if (hid.Exchange(report, length) && (report[Frame::kReplyCommand] != command ||
                                         report[Frame::kReplyStatus] != Frame::kStatusAccepted)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::TempFolder folder("mouse-reply-fuzz-");
    static const std::string templatePath = MakeTemplate(folder);
    const std::string storeDir = folder.Dir() + "store/";
    std::error_code ignored;
    // The store is rebuilt for each input so that settings written by one cannot affect the next.
    // The template lies outside this folder and survives.
    std::filesystem::remove_all(storeDir, ignored);
    // copy_file does not create missing folders, so db has to exist first.
    std::filesystem::create_directories(storeDir + "db", ignored);
    std::filesystem::copy_file(templatePath, storeDir + "db/mouse_data1.db", ignored);

    ConfigStore store;
    if (!store.OpenStore(storeDir, "mouse")) {
        std::abort();
    }
    Input input(data, size);
    FuzzedBackend backend(input);
    {
        // Lives in an inner block so that its destructor has run before the open handles are
        // counted below.
        HidDeviceManager hid(backend);
        // Replaces the manager's waiting with nothing, so pauses do not slow down the fuzzing.
        hid.SetSleep([](int) {});
        const std::vector<ModeEntry> modes = {
            {kVendor, kCablePid, "", kType, kModeCable, "MM01"},
            {kVendor, kReceiverPid, "", kType, kModeReceiver, "MM01"},
            {kVendor, kShortIdPid, "", kOtherType, kModeCable, "M"}};
        for (const ModeEntry& mode : modes) {
            hid.AddMode(mode);
        }
        DeviceMainDef state;
        state.currentProfile = 1;
        DeviceView view;
        DeviceContext context{hid, store, state, view, true};
        // The stored type is fixed at kType and the other hooks do nothing, so a refresh runs
        // without a catalogue or a worker.
        SelectionHooks hooks;
        hooks.readStoredType = [] { return kType; };
        hooks.storeType = [](int) {};
        hooks.loadDefinition = [](int) {};
        hooks.queue = [](int) {};

        Rescan(hid);
        hid.SetSelectedDeviceType(kType);
        // The selected type is held by both the manager and the state; the two are set together
        // here and in case 7.
        state.selectedDeviceType = kType;

        for (int op = 0; op < kMaxOperations && !input.Empty(); ++op) {
            const std::uint8_t choice = input.Byte();
            // The remainder picks the operation and the byte's bits its variant. For example, 50
            // (0x32) is case 0 with bit 4 set, a long frame, while 10 (0x0A) is case 0 with a
            // short one.
            switch (choice % 10) {
            case 0:
                CheckedExchange(hid, input.Byte(), (choice & 0x10) != 0 ? kLongFrame : kShortFrame);
                break;
            case 1: {
                HidReport reply{};
                hid.InformationRequest(reply, (choice & 0x10) != 0 ? hid.Active() : kNoHidHandle);
                break;
            }
            case 2:
                ReadSettings(context);
                break;
            case 3:
                DeviceStateRead(context);
                break;
            case 4:
                hid.PrepareNotificationWait();
                // A choice of 44 (0x2C) arrives here with bit 3 set, so it passes true and 2.
                WorkerIdlePoll(context, (choice & 0x08) != 0, choice >> 4);
                break;
            case 5:
                Rescan(hid);
                break;
            case 6:
                DeviceRefresh(context, hooks);
                break;
            case 7:
                // What was read belongs to the earlier selection, so it is forgotten before the
                // type changes, and the active handle is cleared after it.
                state.ForgetSettingsRead();
                hid.SetSelectedDeviceType((choice & 0x10) != 0 ? kOtherType : kType);
                state.selectedDeviceType = hid.SelectedDeviceType();
                hid.ClearActive();
                break;
            case 8:
                // Whatever the mouse reported is now in the store and the state: write it back.
                WriteReportRate(context);
                WriteDpiStages(context);
                WriteDpiColours(context);
                WriteAdvanced(context);
                WritePower(context);
                WriteLightingMode(context);
                WriteButtonTable(context);
                break;
            default: {
                HidReport report{};
                if (hid.ReadNotification(report, 0)) {
                    HandleNotification(context, report, true);
                }
                break;
            }
            }
        }
    }
    // A handle still open now was opened by the manager and not closed, even by its destructor.
    if (backend.OpenCount() != 0) {
        std::abort();
    }
    store.CloseStore();
    return 0;
}
