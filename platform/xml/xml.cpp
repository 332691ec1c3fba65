#include "platform/xml.h"

#include <pugixml.hpp>

#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "platform/base64.h"
#include "platform/safe_save.h"

namespace platform {
namespace {

pugi::xml_node N(pugi::xml_node_struct* n) { return pugi::xml_node(n); }
pugi::xml_attribute A(pugi::xml_attribute_struct* a) { return pugi::xml_attribute(a); }

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b, XmlMatch match) {
  if (a.size() != b.size()) return false;
  if (match == XmlMatch::Exact) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

struct StringWriter : pugi::xml_writer {
  std::string& out;
  explicit StringWriter(std::string& o) : out(o) {}
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

struct StreamWriter : pugi::xml_writer {
  std::ostream& out;
  explicit StreamWriter(std::ostream& o) : out(o) {}
  void write(const void* data, size_t size) override {
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
};

// Parsing keeps line breaks and tabs inside attribute values as they were written (the writer
// escapes them), and drops whitespace-only text between elements.
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_wconv_attribute;

}  // namespace

// --- XmlAttribute

std::string_view XmlAttribute::Name() const { return A(attr_).name(); }

bool XmlAttribute::NameIs(std::string_view name) const {
  // Stops at the first difference or at the stored name's end (a '\0' in `name` never matches).
  const char* s = A(attr_).name();
  for (const char c : name)
    if (c == '\0' || *s++ != c) return false;
  return *s == '\0';
}
std::string_view XmlAttribute::Value() const { return A(attr_).value(); }
XmlAttribute XmlAttribute::Next() const { return XmlAttribute(A(attr_).next_attribute().internal_object()); }

// --- XmlNode

std::string_view XmlNode::Name() const { return N(node_).name(); }

XmlAttribute XmlNode::FirstAttribute() const { return XmlAttribute(N(node_).first_attribute().internal_object()); }

std::size_t XmlNode::AttributeCount() const {
  std::size_t n = 0;
  for (pugi::xml_attribute a = N(node_).first_attribute(); a; a = a.next_attribute()) ++n;
  return n;
}

XmlAttribute XmlNode::AttributeByName(std::string_view name, XmlMatch match) const {
  for (pugi::xml_attribute a = N(node_).first_attribute(); a; a = a.next_attribute())
    if (sameName(a.name(), name, match)) return XmlAttribute(a.internal_object());
  return XmlAttribute();
}

bool XmlNode::HasAttribute(std::string_view name, XmlMatch match) const {
  return static_cast<bool>(AttributeByName(name, match));
}

std::string XmlNode::ReadAttributeString(std::string_view name, std::string_view defaultValue) const {
  XmlAttribute a = AttributeByName(name);
  return std::string(a ? a.Value() : defaultValue);
}

void XmlNode::WriteAttribute(std::string_view name, std::string_view value) {
  XmlAttribute a = AttributeByName(name);
  if (!a) {
    AddAttribute(name, value);
    return;
  }
  A(a.attr_).set_value(value.data(), value.size());
}

void XmlNode::AddAttribute(std::string_view name, std::string_view value) {
  pugi::xml_attribute a = N(node_).append_attribute(std::string(name).c_str());
  a.set_value(value.data(), value.size());
}

void XmlNode::DeleteAttribute(std::string_view name) {
  if (XmlAttribute a = AttributeByName(name)) N(node_).remove_attribute(A(a.attr_));
}

XmlNode XmlNode::FirstElement() const {
  pugi::xml_node c = N(node_).first_child();
  while (c && c.type() != pugi::node_element) c = c.next_sibling();
  return wrap(c.internal_object());
}

XmlNode XmlNode::NextSiblingElement() const {
  pugi::xml_node c = N(node_).next_sibling();
  while (c && c.type() != pugi::node_element) c = c.next_sibling();
  return wrap(c.internal_object());
}

std::size_t XmlNode::ElementCount() const {
  std::size_t n = 0;
  for (XmlNode c = FirstElement(); c; c = c.NextSiblingElement()) ++n;
  return n;
}

XmlNode XmlNode::NodeByName(std::string_view name, XmlMatch match) const {
  for (XmlNode c = FirstElement(); c; c = c.NextSiblingElement())
    if (sameName(c.Name(), name, match)) return c;
  return XmlNode();
}

XmlNode XmlNode::NodeNew(std::string_view name) {
  return wrap(N(node_).append_child(std::string(name).c_str()).internal_object());
}

void XmlNode::RemoveChild(XmlNode child) {
  if (child) N(node_).remove_child(N(child.node_));
}

void XmlNode::Clear() {
  pugi::xml_node n = N(node_);
  n.remove_attributes();
  n.remove_children();
}

std::string XmlNode::ValueAsString() const {
  std::string out;
  for (pugi::xml_node c = N(node_).first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  return out;
}

void XmlNode::SetValueAsString(std::string_view text) {
  pugi::xml_node n = N(node_);
  for (pugi::xml_node c = n.first_child(); c;) {
    pugi::xml_node next = c.next_sibling();
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) n.remove_child(c);
    c = next;
  }
  if (!text.empty()) n.prepend_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

std::string XmlNode::BinaryString() const {
  std::optional<std::string> bytes = Base64Decode(ValueAsString());
  if (!bytes) throw EXmlError("element " + std::string(Name()) + " holds no valid base64 content");
  return std::move(*bytes);
}

void XmlNode::SetBinaryString(std::string_view bytes) {
  std::string lineBreak = "\n";
  if (doc_ && doc_->layout_ == XmlDocument::Layout::Indented) {
    int depth = 0;
    for (pugi::xml_node p = N(node_).parent(); p && p.type() != pugi::node_document; p = p.parent()) ++depth;
    for (int i = 0; i <= depth; ++i) lineBreak += doc_->indent_;
  }
  SetValueAsString(Base64Encode(bytes, 76, lineBreak));
}

std::string XmlNode::WriteToString() const {
  std::string out;
  StringWriter w(out);
  unsigned flags = doc_ ? doc_->formatFlags() : pugi::format_raw;
  N(node_).print(w, doc_ ? doc_->indent_.c_str() : "", flags);
  return out;
}

// --- XmlDocument

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;

void XmlDocument::Clear() { doc_->reset(); }

XmlNode XmlDocument::Root() const {
  return XmlNode(doc_->document_element().internal_object(), const_cast<XmlDocument*>(this));
}

XmlNode XmlDocument::CreateRoot(std::string_view name) {
  doc_->reset();
  return XmlNode(doc_->append_child(std::string(name).c_str()).internal_object(), this);
}

void XmlDocument::LoadFromBuffer(const void* data, std::size_t size) {
  if (std::string error = LoadWholePartsFromBuffer(data, size); !error.empty()) {
    doc_->reset();
    throw EXmlError(error);
  }
}

std::string XmlDocument::LoadWholePartsFromBuffer(const void* data, std::size_t size) {
  doc_->reset();
  pugi::xml_parse_result r = doc_->load_buffer(data, size, kParseOptions, pugi::encoding_auto);
  if (!r) {
    std::string error = std::string("XML parse error: ") + r.description() + " at offset " + std::to_string(r.offset);
    // pugixml leaves the nodes read before the error. The root's attributes are whole once its
    // start tag ended, which a child shows; the child the error lies in (the last) is not.
    pugi::xml_node root = doc_->document_element();
    if (!root || !root.first_child()) {
      doc_->reset();
      throw EXmlError(error);
    }
    root.remove_child(root.last_child());
    for (pugi::xml_node c = root.next_sibling(); c;) {  // nothing after the root is read
      pugi::xml_node next = c.next_sibling();
      doc_->remove_child(c);
      c = next;
    }
    return error;
  }
  int roots = 0;
  for (pugi::xml_node c = doc_->first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) ++roots;
  if (roots != 1) {
    doc_->reset();
    throw EXmlError("XML parse error: a document needs exactly one root element");
  }
  return {};
}

void XmlDocument::LoadFromStream(std::istream& in) {
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LoadFromBuffer(bytes.data(), bytes.size());
}

void XmlDocument::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EXmlError("cannot open " + path);
  LoadFromStream(in);
}

unsigned XmlDocument::formatFlags() const {
  unsigned flags = pugi::format_no_declaration;
  flags |= layout_ == Layout::Indented ? pugi::format_indent : pugi::format_raw;
  return flags;
}

void XmlDocument::SaveToStream(std::ostream& out) const {
  StreamWriter w(out);
  if (!encoding_.empty()) {
    std::string decl = "<?xml version=\"1.0\" encoding=\"" + encoding_ + "\"?>";
    if (layout_ == Layout::Indented) decl += '\n';
    w.write(decl.data(), decl.size());
  }
  doc_->save(w, indent_.c_str(), formatFlags(), pugi::encoding_utf8);
}

std::string XmlDocument::SaveToString() const {
  std::string out;
  StringWriter w(out);
  if (!encoding_.empty()) {
    out = "<?xml version=\"1.0\" encoding=\"" + encoding_ + "\"?>";
    if (layout_ == Layout::Indented) out += '\n';
  }
  doc_->save(w, indent_.c_str(), formatFlags(), pugi::encoding_utf8);
  return out;
}

void XmlDocument::SaveToFile(const std::string& path) const {
  try {
    SaveFileSafely(path, [this](std::ostream& out) { SaveToStream(out); });
  } catch (const ESaveError& e) {
    throw EXmlError(e.what());
  }
}

}  // namespace platform
