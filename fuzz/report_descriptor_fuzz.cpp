// Report descriptors are the device's: any bytes. Nothing crashes, every size stays within the
// cap, and the write length of a listed report is its size plus the report id byte.

#include "FuzzSupport.h"

#include "device/ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::map<uint8_t, std::size_t> sizes = OutputReportSizes(data, size);
    for (const auto& [id, bytes] : sizes) {
        if (bytes > 4096 || (bytes > 0 && OutputWriteLength(sizes, id) != bytes + 1)) {
            std::abort();
        }
    }
    return 0;
}
