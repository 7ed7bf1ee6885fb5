// An XML document from outside (a news feed) read by expat into a small
// tree, and bounded: no document type with declarations of its own is read
// (so no entity is defined, none expanded, no external file or URL is ever
// opened), and the depth and number of elements are limited.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace inkpost::platform {

struct XmlElement {
  std::string space;  // the namespace name (a URI), empty for none
  std::string name;   // the local name
  std::vector<std::pair<std::string, std::string>> attributes;  // local name, value
  std::string text;  // the character data directly inside, entities decoded
  // Where everything between its tags lies in the document, markup included:
  // kept as a place, not a copy, so that nesting costs no memory.
  std::size_t contentBegin = 0, contentEnd = 0;
  std::vector<XmlElement> children;

  // The first child of this name, or null.
  const XmlElement* Child(std::string_view childSpace, std::string_view childName) const;
  // The value of an attribute of this local name, empty when it has none.
  std::string Attribute(std::string_view attributeName) const;
  // Everything between its tags, in the document it was read from.
  std::string_view Content(std::string_view document) const {
    return document.substr(contentBegin, contentEnd - contentBegin);
  }
};

struct XmlLimits {
  int maxDepth = 64;
  std::size_t maxElements = 200000;
};

// Empty when the document was read whole into root; otherwise why not, with
// the line, in one line.
std::string ParseXml(std::string_view document, const XmlLimits& limits, XmlElement& root);

}  // namespace inkpost::platform
