#pragma once
// A HidBackend that passes everything to another one and reports each report written and read:
// "W " or "R " followed by the bytes as two-digit hex separated by spaces (report id first for
// writes). It sits directly above the backend that talks to the operating system (or to the
// simulated mouse), so a W line holds exactly the bytes handed over: padded, 65 per command.
// Used for --trace with the hidraw backend and with the simulated mouse alike.

#include "device/HidBackend.h"

#include <functional>
#include <string>

class TracingBackend : public HidBackend {
public:
    using Sink = std::function<void(const std::string& line)>;

    TracingBackend(HidBackend& inner, Sink sink);

    std::vector<HidInterfaceInfo> Enumerate() override;
    HidHandle Open(const std::string& path) override;
    std::vector<std::string> DeniedPaths() const override;
    int Write(HidHandle handle, const uint8_t* data, std::size_t length) override;
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) override;
    void Close(HidHandle handle) override;
    std::size_t OutputReportLength(HidHandle handle, uint8_t reportId) override;
    int WaitHandle(HidHandle handle) override;

    // "W 00 10 ..." for the given prefix and bytes.
    static std::string FormatLine(char direction, const uint8_t* data, std::size_t length);

private:
    HidBackend& inner_;
    Sink sink_;
};
