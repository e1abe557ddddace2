#include "device/TracingBackend.h"

#include <cstdio>

TracingBackend::TracingBackend(HidBackend& inner, Sink sink) : inner_(inner), sink_(std::move(sink)) {}

std::string TracingBackend::FormatLine(char direction, const uint8_t* data, std::size_t length) {
    std::string line(1, direction);
    char byte[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, " %02X", data[i]);
        line += byte;
    }
    return line;
}

std::vector<HidInterfaceInfo> TracingBackend::Enumerate() { return inner_.Enumerate(); }

HidHandle TracingBackend::Open(const std::string& path) { return inner_.Open(path); }

std::vector<std::string> TracingBackend::DeniedPaths() const { return inner_.DeniedPaths(); }

int TracingBackend::Write(HidHandle handle, const uint8_t* data, std::size_t length) {
    if (sink_ && data != nullptr) {
        sink_(FormatLine('W', data, length));
    }
    return inner_.Write(handle, data, length);
}

int TracingBackend::Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) {
    const int read = inner_.Read(handle, data, length, timeoutMs);
    if (sink_ && read > 0) {
        sink_(FormatLine('R', data, static_cast<std::size_t>(read)));
    }
    return read;
}

void TracingBackend::Close(HidHandle handle) { inner_.Close(handle); }

std::size_t TracingBackend::OutputReportLength(HidHandle handle, uint8_t reportId) {
    return inner_.OutputReportLength(handle, reportId);
}

int TracingBackend::WaitHandle(HidHandle handle) { return inner_.WaitHandle(handle); }
