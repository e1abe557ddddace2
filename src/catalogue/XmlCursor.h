#pragma once
// Reads an XML document by walking it the way our configuration files are written: elements are
// looked up by name forward among the children of the current parent, in document order.
//
// Rules:
// - FindElem(name) searches the children of the current parent, starting after the element found
//   last at this level (from the first child when none was found yet). A failed lookup leaves the
//   position where it was, so later lookups still work.
// - IntoElem() enters the element found last; lookups then search its children from the start.
//   OutOfElem() returns to the parent level, where the element just left stays the one found last.
// - At the top level (after loading) the only child is the root element.
// - An absent attribute reads as empty text, and as 0 when read as a number.

#include <pugixml.hpp>

#include <string>
#include <vector>

// Largest XML file read (configuration, definitions, profiles).
inline constexpr std::size_t kMaxXmlFileBytes = 4u * 1024u * 1024u;

class XmlCursor {
public:
    // Parses a file or a text; false when it cannot be read, is not a regular file, is larger
    // than maxBytes or is not well-formed XML. The position starts at the top level with nothing
    // found.
    bool LoadFile(const std::string& path, std::size_t maxBytes = kMaxXmlFileBytes);
    bool LoadText(const std::string& text);
    bool IsLoaded() const { return loaded_; }

    bool FindElem(const char* name);
    bool IntoElem();
    bool OutOfElem();
    // Lookups at the current level start again from the first child.
    void RewindLevel();

    // Name of the element found last at this level (empty when none).
    std::string TagName() const;

    std::string Attrib(const char* name) const;
    int AttribInt(const char* name) const; // leading-digits decimal
    int AttribHex(const char* name) const; // hexadecimal, "0x" prefix optional
    bool HasAttrib(const char* name) const;

    // The element found last at this level, for readers that want the library's node directly.
    pugi::xml_node Current() const;

private:
    struct Level {
        pugi::xml_node parent;
        pugi::xml_node current; // null: nothing found yet at this level
    };

    void Reset();

    pugi::xml_document doc_;
    std::vector<Level> levels_;
    bool loaded_ = false;
};
