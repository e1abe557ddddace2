/*
 * Stands in for HID devices in memory. A test adds nodes and queues replies on them, then lets the
 * code under test enumerate, open, write and read. A handle is the node's position plus one; a
 * write moves one queued reply to that handle's pending list, and a read takes it from there, so
 * no reply can arrive before a write.
 */
#pragma once
// A HidBackend of a few described nodes that logs every open and write by path and answers a
// write with the bytes queued for its node (or nothing): for tests of what is sent where.

#include "device/HidBackend.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

class FakeNodes : public HidBackend {
public:
    struct Node {
        HidInterfaceInfo info;
        std::deque<std::vector<uint8_t>> replies; // one is delivered after each write
    };

    void Add(HidInterfaceInfo info) { nodes_.push_back({std::move(info), {}}); }
    // Do not keep the reference across a later Add, which may move the nodes.
    Node& At(std::size_t index) { return nodes_.at(index); }

    std::vector<std::string> opened;                              // paths, in order
    std::vector<std::pair<std::string, std::vector<uint8_t>>> written; // path, bytes

    std::vector<HidInterfaceInfo> Enumerate() override {
        std::vector<HidInterfaceInfo> all;
        for (const Node& node : nodes_) {
            all.push_back(node.info);
        }
        return all;
    }
    HidHandle Open(const std::string& path) override {
        opened.push_back(path);
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].info.path == path) {
                return static_cast<HidHandle>(i + 1);
            }
        }
        return kNoHidHandle;
    }
    int Write(HidHandle handle, const uint8_t* data, std::size_t length) override {
        // Undoes the plus one from Open: handle 1 is node 0. A handle that matches no node makes
        // at() throw.
        Node& node = nodes_.at(static_cast<std::size_t>(handle - 1));
        written.emplace_back(node.info.path, std::vector<uint8_t>(data, data + length));
        if (!node.replies.empty()) {
            pending_[handle].push_back(node.replies.front());
            node.replies.pop_front();
        }
        return static_cast<int>(length);
    }
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int) override {
        auto& queue = pending_[handle];
        if (queue.empty()) {
            // The timeout is ignored; with nothing pending the read returns 0 at once.
            return 0;
        }
        const std::vector<uint8_t> reply = queue.front();
        queue.pop_front();
        // A reply longer than the buffer is cut, and the rest is lost because the reply has
        // already left the queue.
        const std::size_t count = std::min(length, reply.size());
        std::memcpy(data, reply.data(), count);
        return static_cast<int>(count);
    }
    void Close(HidHandle) override {}
    std::size_t OutputReportLength(HidHandle, uint8_t) override { return 65; }

private:
    std::vector<Node> nodes_;
    std::map<HidHandle, std::deque<std::vector<uint8_t>>> pending_;
};

inline HidInterfaceInfo FakeInterface(const std::string& path, uint16_t vid, uint16_t pid,
                                      uint16_t page, uint16_t usage) {
    HidInterfaceInfo info;
    info.path = path;
    info.vendorId = vid;
    info.productId = pid;
    info.usagePage = page;
    info.usage = usage;
    // The same for each node built here, so tests can tell nodes apart only by the arguments.
    info.interfaceNumber = 2;
    return info;
}
