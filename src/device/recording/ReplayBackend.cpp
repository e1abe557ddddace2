#include "device/recording/ReplayBackend.h"

#include "device/recording/RecordingFormat.h"
#include "platform/FileRead.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

using namespace recording;

std::string_view NextWord(std::string_view& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

bool ToInt(std::string_view word, int& value, int base = 10) {
    if (word.empty()) {
        return false;
    }
    const bool negative = word[0] == '-';
    if (negative) {
        word.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (error != std::errc() || end != word.data() + word.size()) {
        return false;
    }
    value = negative ? -value : value;
    return true;
}

bool IsTime(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.';
    });
}

// "0001:0002" into a pair.
bool ParsePair(std::string_view text, HidUsagePair& pair) {
    int page = 0;
    int usage = 0;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !ToInt(text.substr(0, colon), page, 16) ||
        !ToInt(text.substr(colon + 1), usage, 16) || page < 0 || page > 0xFFFF || usage < 0 ||
        usage > 0xFFFF) {
        return false;
    }
    pair = {static_cast<uint16_t>(page), static_cast<uint16_t>(usage)};
    return true;
}

// "vid=1209 pid=0001 release=0105 usage=ff01:0010 number=2 [collections=…,…] path=…" into
// `info`.
bool ParseInterface(std::string_view rest, HidInterfaceInfo& info) {
    int fields = 0;
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        if (rest.rfind("path=", 0) == 0) {
            const std::optional<std::string> path = UnescapeText(rest.substr(5));
            if (!path || path->empty()) {
                return false;
            }
            info.path = *path;
            return fields == 5;
        }
        const std::string_view word = NextWord(rest);
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos) {
            return false;
        }
        const std::string_view key = word.substr(0, equals);
        const std::string_view value = word.substr(equals + 1);
        int number = 0;
        if (key == "usage") {
            HidUsagePair pair;
            if (!ParsePair(value, pair)) {
                return false;
            }
            info.usagePage = pair.page;
            info.usage = pair.usage;
        } else if (key == "collections") {
            for (std::string_view list = value; !list.empty();) {
                const std::size_t comma = std::min(list.find(','), list.size());
                HidUsagePair pair;
                if (!ParsePair(list.substr(0, comma), pair)) {
                    return false;
                }
                info.topLevelUsages.push_back(pair);
                list.remove_prefix(std::min(comma + 1, list.size()));
            }
            continue; // optional: not counted
        } else if (key == "number") {
            if (!ToInt(value, info.interfaceNumber)) {
                return false;
            }
        } else if (ToInt(value, number, 16) && number >= 0 && number <= 0xFFFF) {
            if (key == "vid") {
                info.vendorId = static_cast<uint16_t>(number);
            } else if (key == "pid") {
                info.productId = static_cast<uint16_t>(number);
            } else if (key == "release") {
                info.releaseNumber = static_cast<uint16_t>(number);
            } else {
                return false;
            }
        } else {
            return false;
        }
        ++fields;
    }
    return false; // no path
}

std::string CommandOf(const std::vector<uint8_t>& frame) {
    if (frame.size() < 2) {
        return {};
    }
    char text[24];
    std::snprintf(text, sizeof text, " (command 0x%02X)", frame[1]);
    return text;
}

} // namespace

std::unique_ptr<ReplayBackend> ReplayBackend::Load(const std::string& path, std::string& error) {
    std::string text;
    const FileRead read = ReadBoundedFile(path, kMaxRecordingBytes, text);
    if (read != FileRead::kDone) {
        error = path + " " + DescribeFileRead(read, kMaxRecordingBytes);
        return nullptr;
    }
    std::unique_ptr<ReplayBackend> backend = Parse(text, error);
    if (!backend) {
        error = path + ": " + error;
    }
    return backend;
}

std::unique_ptr<ReplayBackend> ReplayBackend::Parse(const std::string& text, std::string& error) {
    std::unique_ptr<ReplayBackend> backend(new ReplayBackend());
    if (!backend->ParseText(text, error)) {
        return nullptr;
    }
    return backend;
}

bool ReplayBackend::ParseText(const std::string& text, std::string& error) {
    std::map<int, std::vector<std::pair<std::string, std::string>>> udev;
    std::map<int, std::vector<uint8_t>> descriptors;
    std::size_t listed = 0; // interfaces still due to the current listing
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++number;
        const auto fail = [&](const std::string& reason) {
            error = "record " + std::to_string(number) + ": " + reason;
            return false;
        };
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (number == 1) {
            if (line != kHeader) {
                return fail("not a recording (the first line is not \"" + std::string(kHeader) +
                            "\")");
            }
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::string_view rest = line;
        const std::string_view time = NextWord(rest);
        const std::string_view kind = NextWord(rest);
        int node = 0;
        if (!IsTime(time) || kind.empty() || !ToInt(NextWord(rest), node) || node < 0) {
            return fail("expected \"<seconds> <kind> <number> ...\"");
        }
        if (kind != kInterface && listed > 0) {
            return fail("the listing before has fewer interfaces than it announced");
        }
        if (kind == kEnumerate) {
            listings_.emplace_back();
            listed = static_cast<std::size_t>(node);
        } else if (kind == kInterface) {
            HidInterfaceInfo info;
            if (listings_.empty() || listed == 0) {
                return fail("an interface outside a listing");
            }
            if (!ParseInterface(rest, info)) {
                return fail("expected vid= pid= release= usage= number= path=");
            }
            const auto [it, added] = nodeOfPath_.emplace(info.path, node);
            if (it->second != node) {
                return fail("the path of another node");
            }
            listings_.back().push_back(std::move(info));
            --listed;
        } else if (kind == kUdev) {
            const std::string_view property = rest.substr(std::min(rest.size(), std::size_t{1}));
            const std::size_t equals = property.find('=');
            const auto key = UnescapeText(property.substr(0, std::min(equals, property.size())));
            const auto value = UnescapeText(
                equals == std::string_view::npos ? std::string_view() : property.substr(equals + 1));
            if (equals == std::string_view::npos || !key || !value) {
                return fail("expected KEY=VALUE");
            }
            udev[node].emplace_back(*key, *value);
        } else if (kind == kDescriptor) {
            const auto bytes = ParseHexBytes(rest);
            if (!bytes) {
                return fail("expected hexadecimal bytes");
            }
            descriptors[node] = *bytes;
        } else if (kind == kOpen) {
            const std::string_view result = NextWord(rest);
            if (result != "ok" && result != "failed") {
                return fail("expected ok or failed");
            }
            opens_[node].push_back(result == "ok");
        } else if (kind == kOutputLength) {
            int reportId = 0;
            int length = 0;
            if (!ToInt(NextWord(rest), reportId) || !ToInt(NextWord(rest), length) || length < 0) {
                return fail("expected a report id and a length");
            }
            outputLengths_[{node, reportId}] = static_cast<std::size_t>(length);
        } else if (kind == kWrite || kind == kRead) {
            Traffic traffic;
            traffic.record = number;
            traffic.write = kind == kWrite;
            traffic.node = node;
            const auto bytes = ToInt(NextWord(rest), traffic.result) ? ParseHexBytes(rest)
                                                                      : std::nullopt;
            if (!bytes) {
                return fail("expected a result and hexadecimal bytes");
            }
            traffic.bytes = *bytes;
            traffic_.push_back(std::move(traffic));
        } else if (kind != kClose) {
            return fail("unknown record '" + std::string(kind) + "'");
        }
    }
    if (number == 0) {
        error = "record 1: the file is empty";
        return false;
    }
    for (auto& listing : listings_) {
        for (HidInterfaceInfo& info : listing) {
            const int node = nodeOfPath_[info.path];
            info.udevProperties = udev[node];
            info.reportDescriptor = descriptors[node];
        }
    }
    return true;
}

int ReplayBackend::NodeOfLocked(HidHandle handle) const {
    const auto it = handles_.find(handle);
    return it == handles_.end() ? 0 : it->second;
}

std::vector<HidInterfaceInfo> ReplayBackend::Enumerate() {
    std::lock_guard<std::mutex> guard(lock_);
    if (listings_.empty()) {
        return {};
    }
    const std::size_t index = std::min(nextListing_, listings_.size() - 1);
    nextListing_ = std::min(nextListing_ + 1, listings_.size());
    return listings_[index];
}

HidHandle ReplayBackend::Open(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto node = nodeOfPath_.find(path);
    if (node == nodeOfPath_.end()) {
        return kNoHidHandle;
    }
    const std::vector<bool>& results = opens_[node->second];
    std::size_t& taken = opensTaken_[node->second];
    if (results.empty()) {
        return kNoHidHandle;
    }
    const bool opened = results[std::min(taken, results.size() - 1)];
    taken = std::min(taken + 1, results.size());
    if (!opened) {
        return kNoHidHandle;
    }
    const HidHandle handle = nextHandle_++;
    handles_[handle] = node->second;
    return handle;
}

int ReplayBackend::Write(HidHandle handle, const uint8_t* data, std::size_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!failure_.empty() || data == nullptr) {
        return -1;
    }
    const std::vector<uint8_t> sent(data, data + length);
    const int node = NodeOfLocked(handle);
    std::size_t next = cursor_;
    while (next < traffic_.size() && !traffic_[next].write) {
        ++next; // reads the program did not make this time
    }
    if (next == traffic_.size()) {
        failure_ = "the recording has no further write; the program wrote" + CommandOf(sent) + " " +
                   recording::HexBytes(sent.data(), sent.size());
        return -1;
    }
    const Traffic& recorded = traffic_[next];
    if (recorded.node != node || recorded.bytes != sent) {
        failure_ = "record " + std::to_string(recorded.record) + CommandOf(recorded.bytes) +
                   " differs: the program wrote " + recording::HexBytes(sent.data(), sent.size()) +
                   (recorded.node != node ? " to node " + std::to_string(node) : "") +
                   "; the recording has " +
                   recording::HexBytes(recorded.bytes.data(), recorded.bytes.size()) +
                   (recorded.node != node ? " to node " + std::to_string(recorded.node) : "");
        return -1;
    }
    cursor_ = next + 1;
    return recorded.result;
}

int ReplayBackend::Read(HidHandle handle, uint8_t* data, std::size_t length, int /*timeoutMs*/) {
    std::lock_guard<std::mutex> guard(lock_);
    if (cursor_ >= traffic_.size() || traffic_[cursor_].write ||
        traffic_[cursor_].node != NodeOfLocked(handle)) {
        return 0; // the device said nothing more here
    }
    const Traffic& recorded = traffic_[cursor_++];
    if (recorded.result <= 0) {
        return recorded.result;
    }
    const std::size_t count = std::min(length, recorded.bytes.size());
    if (data != nullptr && count > 0) {
        std::memcpy(data, recorded.bytes.data(), count);
    }
    return static_cast<int>(count);
}

void ReplayBackend::Close(HidHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    handles_.erase(handle);
}

std::size_t ReplayBackend::OutputReportLength(HidHandle handle, uint8_t reportId) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = outputLengths_.find({NodeOfLocked(handle), reportId});
    return it == outputLengths_.end() ? 0 : it->second;
}

std::string ReplayBackend::Failure() const {
    std::lock_guard<std::mutex> guard(lock_);
    return failure_;
}

std::string ReplayBackend::Finish() {
    std::lock_guard<std::mutex> guard(lock_);
    if (failure_.empty()) {
        for (std::size_t i = cursor_; i < traffic_.size(); ++i) {
            if (traffic_[i].write) {
                failure_ = "record " + std::to_string(traffic_[i].record) +
                           CommandOf(traffic_[i].bytes) + " was not sent: the program stopped before " +
                           recording::HexBytes(traffic_[i].bytes.data(), traffic_[i].bytes.size());
                break;
            }
        }
    }
    return failure_;
}
