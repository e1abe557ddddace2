#pragma once
// Writes a firmware image into the mouse through its separate upgrade interface: start report,
// data reports of up to three 20-byte blocks (sequence number, 16 image bytes, CRC-16/MODBUS),
// end report, with progress steps for the firmware popup.

#include <cstdint>
#include <functional>
#include <vector>

class HidDeviceManager;

// Language text numbers shown with the transfer's progress.
inline constexpr int kTextFirmwareWriting = 592;

// Opens the upgrade interface of the active mouse, streams the image and closes the interface.
// progress(textNumber, percent) is called after each full report. Returns false when the start
// report could not be sent or a data report failed (the end report is sent in the latter case).
// An empty image, or one of more than UpgradeReport::kMaxImageBytes, is refused before anything
// is sent.
bool WriteFirmware(HidDeviceManager& hid, const std::vector<uint8_t>& image,
                   const std::function<void(int textNumber, int percent)>& progress);
