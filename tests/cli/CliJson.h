#pragma once
// mousectl's --json documents, read with a real JSON parser.

#include "cli/CliRunner.h"

#include <nlohmann/json.hpp>

#include <string>

using Json = nlohmann::json;

// The one document of standard output; fails the test when it is not exactly one document.
inline Json Document(const RunResult& run) {
    try {
        return Json::parse(run.out);
    } catch (const Json::exception& error) {
        ADD_FAILURE() << error.what() << "\nstdout: " << run.out << "\nstderr: " << run.err;
        return Json();
    }
}

// The object of `array` whose `key` is `value`; an empty object when there is none (so that
// value() reads the default), and a failure when `array` is not an array.
inline Json Entry(const Json& array, const std::string& key, const Json& value) {
    if (!array.is_array()) {
        ADD_FAILURE() << "not an array: " << array.dump();
        return Json::object();
    }
    for (const Json& element : array) {
        if (element.is_object() && element.contains(key) && element[key] == value) {
            return element;
        }
    }
    return Json::object();
}
