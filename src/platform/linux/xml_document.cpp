#include "platform/linux/xml_document.h"

#include <expat.h>

#include <memory>

namespace inkpost::platform {

const XmlElement* XmlElement::Child(std::string_view childSpace, std::string_view childName) const {
  for (const XmlElement& c : children)
    if (c.space == childSpace && c.name == childName) return &c;
  return nullptr;
}

std::string XmlElement::Attribute(std::string_view attributeName) const {
  for (const auto& [n, value] : attributes)
    if (n == attributeName) return value;
  return {};
}

namespace {

constexpr char kSeparator = '\x01';  // between a namespace and a local name

struct Reading {
  XML_Parser parser;
  std::string_view document;
  XmlLimits limits;
  XmlElement root;
  std::vector<XmlElement*> open;  // the elements being read, innermost last
  std::vector<std::size_t> contentStart;
  std::size_t elements = 0;
  std::string refusal;
};

void Split(const XML_Char* qualified, std::string& space, std::string& name) {
  const std::string_view q(qualified);
  const std::size_t at = q.find(kSeparator);
  if (at == std::string_view::npos) {
    space.clear();
    name = q;
  } else {
    space = q.substr(0, at);
    name = q.substr(at + 1);
  }
}

void Refuse(Reading& r, std::string why) {
  if (r.refusal.empty()) r.refusal = std::move(why);
  XML_StopParser(r.parser, XML_FALSE);
}

void XMLCALL Start(void* user, const XML_Char* qualified, const XML_Char** attributes) {
  auto& r = *static_cast<Reading*>(user);
  if (static_cast<int>(r.open.size()) >= r.limits.maxDepth)
    return Refuse(r, "elements nested deeper than " + std::to_string(r.limits.maxDepth));
  if (++r.elements > r.limits.maxElements)
    return Refuse(r, "more than " + std::to_string(r.limits.maxElements) + " elements");
  XmlElement* e = &r.root;
  if (!r.open.empty()) e = &r.open.back()->children.emplace_back();
  Split(qualified, e->space, e->name);
  for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
    std::string space, name;
    Split(a[0], space, name);
    e->attributes.emplace_back(std::move(name), a[1]);
  }
  r.open.push_back(e);
  const auto at = static_cast<std::size_t>(XML_GetCurrentByteIndex(r.parser));
  r.contentStart.push_back(at + static_cast<std::size_t>(XML_GetCurrentByteCount(r.parser)));
}

void XMLCALL End(void* user, const XML_Char*) {
  auto& r = *static_cast<Reading*>(user);
  if (r.open.empty()) return;
  const std::size_t from = r.contentStart.back();
  const auto to = static_cast<std::size_t>(XML_GetCurrentByteIndex(r.parser));
  // An empty element's end comes with its start: nothing between.
  if (to > from && to <= r.document.size()) {
    r.open.back()->contentBegin = from;
    r.open.back()->contentEnd = to;
  }
  r.open.pop_back();
  r.contentStart.pop_back();
}

void XMLCALL Characters(void* user, const XML_Char* text, int length) {
  auto& r = *static_cast<Reading*>(user);
  if (!r.open.empty()) r.open.back()->text.append(text, static_cast<std::size_t>(length));
}

void XMLCALL Doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*,
                     int hasInternalSubset) {
  // Declarations are where entities come from, an external file's or a
  // growing one's; a feed needs none.
  if (hasInternalSubset)
    Refuse(*static_cast<Reading*>(user),
           "a document type with declarations (entities are not read)");
}

void XMLCALL Entity(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                    const XML_Char*, const XML_Char*, const XML_Char*) {
  Refuse(*static_cast<Reading*>(user), "an entity declaration (entities are not read)");
}

struct ParserFree {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

}  // namespace

std::string ParseXml(std::string_view document, const XmlLimits& limits, XmlElement& root) {
  const std::unique_ptr<XML_ParserStruct, ParserFree> parser(
      XML_ParserCreateNS(nullptr, kSeparator));
  if (!parser) return "the XML parser could not start";
  Reading r{parser.get(), document, limits, {}, {}, {}, 0, {}};
  XML_SetUserData(r.parser, &r);
  XML_SetElementHandler(r.parser, Start, End);
  XML_SetCharacterDataHandler(r.parser, Characters);
  XML_SetStartDoctypeDeclHandler(r.parser, Doctype);
  XML_SetEntityDeclHandler(r.parser, Entity);
  XML_SetParamEntityParsing(r.parser, XML_PARAM_ENTITY_PARSING_NEVER);
  const bool whole = XML_Parse(r.parser, document.data(), static_cast<int>(document.size()),
                               XML_TRUE) == XML_STATUS_OK;
  const std::string line = " (line " + std::to_string(XML_GetCurrentLineNumber(r.parser)) + ")";
  if (!r.refusal.empty()) return r.refusal + line;
  if (!whole) return std::string(XML_ErrorString(XML_GetErrorCode(r.parser))) + line;
  root = std::move(r.root);
  return {};
}

}  // namespace inkpost::platform
