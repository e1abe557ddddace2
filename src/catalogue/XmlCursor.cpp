#include "catalogue/XmlCursor.h"

#include "catalogue/TextNumbers.h"
#include "platform/FileRead.h"

#include <cstring>

bool XmlCursor::LoadFile(const std::string& path, std::size_t maxBytes) {
    std::string text;
    if (ReadBoundedFile(path, maxBytes, text) != FileRead::kDone) {
        doc_.reset();
        loaded_ = false;
        Reset();
        return false;
    }
    return LoadText(text);
}

bool XmlCursor::LoadText(const std::string& text) {
    const pugi::xml_parse_result result = doc_.load_buffer(text.data(), text.size());
    loaded_ = static_cast<bool>(result);
    Reset();
    return loaded_;
}

void XmlCursor::Reset() {
    levels_.clear();
    levels_.push_back(Level{doc_, pugi::xml_node()});
}

bool XmlCursor::FindElem(const char* name) {
    if (!loaded_ || levels_.empty()) {
        return false;
    }
    Level& level = levels_.back();
    pugi::xml_node node = level.current ? level.current.next_sibling() : level.parent.first_child();
    for (; node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0) {
            level.current = node;
            return true;
        }
    }
    return false;
}

bool XmlCursor::IntoElem() {
    if (levels_.empty() || !levels_.back().current) {
        return false;
    }
    levels_.push_back(Level{levels_.back().current, pugi::xml_node()});
    return true;
}

bool XmlCursor::OutOfElem() {
    if (levels_.size() <= 1) {
        return false;
    }
    levels_.pop_back();
    return true;
}

void XmlCursor::RewindLevel() {
    if (!levels_.empty()) {
        levels_.back().current = pugi::xml_node();
    }
}

pugi::xml_node XmlCursor::Current() const {
    return levels_.empty() ? pugi::xml_node() : levels_.back().current;
}

std::string XmlCursor::TagName() const {
    return Current().name();
}

std::string XmlCursor::Attrib(const char* name) const {
    return Current().attribute(name).value();
}

int XmlCursor::AttribInt(const char* name) const {
    return LeadingDecimal(Attrib(name));
}

int XmlCursor::AttribHex(const char* name) const {
    return LeadingHex(Attrib(name));
}

bool XmlCursor::HasAttrib(const char* name) const {
    return static_cast<bool>(Current().attribute(name));
}
