#include "sim/SimStateFile.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace {

std::string Hex(const uint8_t* data, std::size_t length) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
    }
    return text;
}

bool FromHex(const std::string& text, std::vector<uint8_t>& bytes) {
    if (text.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) {
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

template <std::size_t N>
std::string HexOf(const std::array<std::array<uint8_t, 3>, N>& triples) {
    std::string text;
    for (const auto& triple : triples) {
        text += Hex(triple.data(), triple.size());
    }
    return text;
}

template <std::size_t N>
bool TriplesOf(const std::string& text, std::array<std::array<uint8_t, 3>, N>& triples) {
    std::vector<uint8_t> bytes;
    if (!FromHex(text, bytes) || bytes.size() != 3 * N) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        triples[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    }
    return true;
}

// Reads whole numbers from `line` into `values`; false unless every one is within 0..limit.
bool Numbers(std::istringstream& line, std::vector<long>& values, std::size_t count, long limit) {
    values.assign(count, 0);
    for (long& value : values) {
        if (!(line >> value) || value < 0 || value > limit) {
            return false;
        }
    }
    return true;
}

uint8_t Byte(long value) { return static_cast<uint8_t>(value); }

} // namespace

int DrainedLevel(const SimDrain& drain, int level, long long now) {
    if (drain.minutesPerPercent <= 0 || now < drain.since) {
        return level;
    }
    const long long fallen = (now - drain.since) / (60LL * drain.minutesPerPercent);
    return static_cast<int>(std::max(0LL, drain.fromLevel - fallen));
}

std::string FormatSimState(const std::vector<SimPersisted>& mice) {
    std::ostringstream out;
    for (std::size_t d = 0; d < mice.size(); ++d) {
        const SimPersisted& m = mice[d];
        const SimSettings& s = m.settings;
        out << "device " << d << "\n";
        out << "present " << (m.present ? 1 : 0) << "\n";
        out << "battery " << int(m.batteryA) << " " << int(m.batteryB) << "\n";
        out << "drain " << m.drain.minutesPerPercent << " " << m.drain.fromLevel << " " << m.drain.since << "\n";
        for (const auto& [mode, plugged] : m.plugged) {
            out << "plugged " << mode << " " << (plugged ? 1 : 0) << "\n";
        }
        out << "rate " << int(s.reportRate) << "\n";
        out << "stages " << int(s.stageIndex) << " " << int(s.stageCount);
        for (const SimStage& stage : s.stages) {
            out << " " << stage.x << " " << stage.y;
        }
        out << "\n";
        out << "stage_colours " << HexOf(s.stageColours) << "\n";
        out << "lighting " << int(s.lightMode) << " " << int(s.brightness) << " " << int(s.speed) << " "
            << HexOf(s.lightColours) << "\n";
        out << "sensor " << int(s.liftoff) << " " << int(s.sensorOptions[0]) << " " << int(s.sensorOptions[1]) << "\n";
        out << "power " << int(s.sleep) << " " << int(s.wake) << " " << int(s.closeLight) << " " << int(s.respondTime)
            << "\n";
        out << "buttons " << HexOf(s.buttons) << "\n";
        for (const auto& [slot, data] : m.macros) {
            out << "macro " << slot << " " << Hex(data.data(), data.size()) << "\n";
        }
    }
    return out.str();
}

void ParseSimState(const std::string& text, std::vector<SimPersisted>& mice) {
    std::istringstream lines(text);
    SimPersisted* mouse = nullptr;
    std::vector<long> v;
    for (std::string raw; std::getline(lines, raw);) {
        std::istringstream line(raw);
        std::string word;
        line >> word;
        if (word == "device") {
            long index = -1;
            mouse = line >> index && index >= 0 && index < static_cast<long>(mice.size()) ? &mice[index] : nullptr;
            if (mouse != nullptr) {
                mouse->macros.clear();
            }
            continue;
        }
        if (mouse == nullptr) {
            continue;
        }
        SimSettings& s = mouse->settings;
        std::string hex;
        if (word == "present" && Numbers(line, v, 1, 1)) {
            mouse->present = v[0] != 0;
        } else if (word == "battery" && Numbers(line, v, 2, 255)) {
            mouse->batteryA = Byte(v[0]);
            mouse->batteryB = Byte(v[1]);
        } else if (word == "drain") {
            long long minutes = -1, from = -1, since = -1;
            if (line >> minutes >> from >> since && minutes >= 0 && minutes <= kSimDrainMaxMinutes && from >= 0 &&
                from <= 100 && since >= 0) {
                mouse->drain = {static_cast<int>(minutes), static_cast<int>(from), since};
            }
        } else if (word == "plugged" && Numbers(line, v, 2, 1)) {
            for (auto& [mode, plugged] : mouse->plugged) {
                if (mode == v[0]) {
                    plugged = v[1] != 0;
                }
            }
        } else if (word == "rate" && Numbers(line, v, 1, 255)) {
            s.reportRate = Byte(v[0]);
        } else if (word == "stages" && Numbers(line, v, 2 + 2 * kSimStages, 0xFFFF) && v[1] >= 1 &&
                   v[1] <= kSimStages && v[0] < v[1]) {
            s.stageIndex = Byte(v[0]);
            s.stageCount = Byte(v[1]);
            for (int n = 0; n < kSimStages; ++n) {
                s.stages[n] = {static_cast<uint16_t>(v[2 + 2 * n]), static_cast<uint16_t>(v[3 + 2 * n])};
            }
        } else if (word == "stage_colours" && line >> hex) {
            TriplesOf(hex, s.stageColours);
        } else if (word == "lighting" && Numbers(line, v, 3, 15) && line >> hex) {
            std::array<SimColour, kSimLightColours> colours{};
            if (TriplesOf(hex, colours)) {
                s.lightMode = Byte(v[0]);
                s.brightness = Byte(v[1]);
                s.speed = Byte(v[2]);
                s.lightColours = colours;
            }
        } else if (word == "sensor" && Numbers(line, v, 3, 255)) {
            s.liftoff = Byte(v[0]);
            s.sensorOptions = {Byte(v[1]), Byte(v[2])};
        } else if (word == "power" && Numbers(line, v, 4, 255)) {
            s.sleep = Byte(v[0]);
            s.wake = Byte(v[1]);
            s.closeLight = Byte(v[2]);
            s.respondTime = Byte(v[3]);
        } else if (word == "buttons" && line >> hex) {
            TriplesOf(hex, s.buttons);
        } else if (word == "macro" && Numbers(line, v, 1, 255) && line >> hex) {
            std::vector<uint8_t> data;
            if (FromHex(hex, data) && !data.empty()) {
                mouse->macros[static_cast<int>(v[0])] = std::move(data);
            }
        }
    }
}

bool ReplaceFile(const std::string& path, const std::string& text) {
    // No fsync: the state is rewritten after every accepted frame, a killed program loses
    // nothing the kernel already holds, and the rename makes the new state appear whole or not
    // at all. Only a power loss could roll the simulated mouse back to an earlier state.
    FileWriteOptions options;
    options.newFileMode = 0600;
    options.durable = false;
    return ReplaceFileContent(path, text, options) == FileWrite::kDone;
}
