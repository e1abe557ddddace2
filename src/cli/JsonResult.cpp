#include "cli/JsonResult.h"

#include <cstdio>
#include <variant>
#include <vector>

namespace {

struct ResultState {
    bool json = false;
    bool documentPrinted = false;
    std::string command;
    int profile = 0;
    int sent = -1; // -1: no change was sent or held back
    bool mouseAsleep = false;
    std::vector<std::pair<std::string, std::variant<int64_t, std::string>>> stored;
    std::string message;
};

ResultState& State() {
    static ResultState state;
    return state;
}

} // namespace

void BeginJsonResult(bool json, const std::string& command) {
    State() = ResultState{};
    State().json = json;
    State().command = command;
}

bool JsonOutput() {
    return State().json;
}

JsonWriter JsonDocument() {
    JsonWriter json;
    json.BeginObject().Member("schema_version", kJsonSchemaVersion);
    json.Member("command", State().command);
    return json;
}

namespace {

// A name stored twice keeps its place and takes the later value.
void Store(const std::string& name, std::variant<int64_t, std::string> value) {
    auto& stored = State().stored;
    for (auto& entry : stored) {
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    }
    stored.emplace_back(name, std::move(value));
}

} // namespace

void JsonStored(const std::string& name, int64_t value) {
    Store(name, value);
}

void JsonStored(const std::string& name, const std::string& value) {
    Store(name, value);
}

void JsonProfile(int profile) {
    State().profile = profile;
}

void JsonSent(bool sent) {
    State().sent = sent ? 1 : 0;
}

void JsonMouseAsleep() {
    State().mouseAsleep = true;
}

void JsonMessage(const std::string& line) {
    std::string& message = State().message;
    message += (message.empty() ? "" : "\n") + line;
}

void JsonDocumentPrinted() {
    State().documentPrinted = true;
}

void EndJsonResult(const std::string& error) {
    ResultState& state = State();
    if (!state.json || (state.documentPrinted && error.empty())) {
        return;
    }
    JsonWriter json = JsonDocument();
    json.Member("ok", error.empty());
    if (!error.empty()) {
        json.Member("error", error);
    }
    if (state.profile > 0) {
        json.Member("profile", state.profile);
    }
    json.Key("stored").BeginObject();
    for (const auto& [name, value] : state.stored) {
        if (const auto* number = std::get_if<int64_t>(&value)) {
            json.Member(name, *number);
        } else {
            json.Member(name, std::get<std::string>(value));
        }
    }
    json.EndObject();
    if (state.sent >= 0) {
        json.Member("sent_to_mouse", state.sent == 1);
    }
    if (state.mouseAsleep) {
        json.Member("mouse_asleep", true);
    }
    json.Member("message", state.message);
    json.EndObject();
    std::fputs((json.Text() + "\n").c_str(), stdout);
    std::fflush(stdout);
    state.documentPrinted = true;
}
