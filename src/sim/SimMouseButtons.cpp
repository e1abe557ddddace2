// The simulated firmware's button table and macro uploads: every slot and every macro held to
// what the protocol's tables allow (SimButtonRules), macro packets assembled in order.
#include "sim/SimMouse.h"

#include "sim/SimButtonRules.h"
#include "sim/SimText.h"

using namespace simwire;

namespace {
constexpr int kMaxSinglePacketBytes = 25; // six events and the slot byte
constexpr std::size_t kRecordBytes = 4;
} // namespace

// Slots are gathered in a local array and stored together, so one bad slot leaves the whole table
// as it was.
SimMouse::Refusal SimMouse::SetButtons(const Report& request) {
    std::array<SimButtonSlot, kSimButtonSlots> slots{};
    for (int s = 0; s < kSimButtonSlots; ++s) {
        // Three bytes per slot: slot 2 starts at kData + 6.
        const std::size_t at = kData + 3 * static_cast<std::size_t>(s);
        slots[s] = {request[at], request[at + 1], request[at + 2]};
        if (std::string problem = ButtonSlotProblem(s, slots[s], macros_); !problem.empty()) {
            return Refuse(Refusal::Range, std::move(problem));
        }
    }
    settings_.buttons = slots;
    return Refusal::None;
}

// Each call takes one packet, and upload_, uploadCount_ and uploadNext_ carry the state to the
// next. A packet refused earlier, in CheckFrame, leaves that state alone and can be sent again.
SimMouse::Refusal SimMouse::TakeMacroPacket(const Report& request) {
    const int count = request[kPacket] & 0x0F;
    // Count in the low half, index from 0 in the high half: 0x13 is the second packet of three.
    const int index = request[kPacket] >> 4;
    const int length = request[kLengthByte];
    // Any refusal in this handler abandons the upload, so the host has to restart at packet 0.
    const auto drop = [this](Refusal why, std::string text) {
        upload_.clear();
        uploadCount_ = 0;
        uploadNext_ = 0;
        return Refuse(why, std::move(text));
    };
    if (count == 0 || index >= count) {
        return drop(Refusal::PacketByte, "macro packet byte " + Hex(request[kPacket]));
    }
    const bool last = index == count - 1;
    // A lone packet holds the slot byte plus whole records, so 1, 5, 9 and so on up to 25. In a
    // series, every packet but the last must be full.
    const bool lengthOk = count == 1 ? length >= 1 && length <= kMaxSinglePacketBytes && (length - 1) % kRecordBytes == 0
                                     : length >= 1 && length <= static_cast<int>(kDataBytes) &&
                                           (last || length == static_cast<int>(kDataBytes));
    if (!lengthOk) {
        return drop(Refusal::LengthByte, "macro packet " + std::to_string(index) + " of " + std::to_string(count) +
                                             " with length byte " + std::to_string(length));
    }
    if (const Refusal unused = CheckUnused(request, static_cast<std::size_t>(length)); unused != Refusal::None) {
        return drop(unused, lastRefusalText_);
    }
    // Packet 0 always starts afresh and silently discards an unfinished upload. Later packets must
    // repeat the same count and come in order, so a duplicate is refused too.
    if (index == 0) {
        upload_.clear();
        uploadCount_ = count;
    } else if (count != uploadCount_ || index != uploadNext_) {
        return drop(Refusal::Sequence, "macro packet " + std::to_string(index) + " of " + std::to_string(count) +
                                           ", expected " + std::to_string(uploadNext_) + " of " +
                                           std::to_string(uploadCount_));
    }
    upload_.insert(upload_.end(), request.begin() + kData, request.begin() + kData + length);
    uploadNext_ = index + 1;
    if (!last) {
        return Refusal::None;
    }
    // Records may straddle packets, so a series can be checked only once joined: 69 bytes pass (68
    // / 4), 70 do not. The size is at least 1, so the subtraction cannot wrap.
    if ((upload_.size() - 1) % kRecordBytes != 0) {
        return drop(Refusal::LengthByte, "macro of " + std::to_string(upload_.size()) + " bytes");
    }
    if (std::string problem = MacroProblem(upload_); !problem.empty()) {
        return drop(Refusal::Range, std::move(problem));
    }
    // The first byte names the slot and stays in the stored data. Macros are stored only when
    // complete, and replace the slot's previous one.
    macros_[upload_[0]] = upload_;
    upload_.clear();
    uploadCount_ = 0;
    uploadNext_ = 0;
    return Refusal::None;
}

