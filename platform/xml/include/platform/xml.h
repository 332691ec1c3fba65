#pragma once
// The XML document and node classes the programs use (NativeXml in the original), over
// pugixml: UTF-8 text, attributes, child elements, text and base64 binary content, loading
// from files, streams and text, and writing in a compact or an indented layout.
//
// XmlNode is a small handle (copy it freely) into a tree owned by its XmlDocument; it stays
// valid while the document lives and the node is not removed. A null handle is what lookups
// return when nothing matches.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
class xml_document;
}  // namespace pugi

namespace platform {

class XmlDocument;

// A document that is not well-formed XML, or a file that cannot be read or written.
class EXmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How names are compared in lookups.
enum class XmlMatch { Exact, IgnoreCase };

class XmlAttribute {
 public:
  XmlAttribute() = default;
  explicit operator bool() const { return attr_ != nullptr; }
  std::string_view Name() const;
  // Whether the name is exactly `name`, found without measuring the stored name first.
  bool NameIs(std::string_view name) const;
  std::string_view Value() const;
  XmlAttribute Next() const;

 private:
  friend class XmlNode;
  explicit XmlAttribute(pugi::xml_attribute_struct* a) : attr_(a) {}
  pugi::xml_attribute_struct* attr_ = nullptr;
};

class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return node_ != nullptr; }
  bool IsNull() const { return node_ == nullptr; }
  friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.node_ == b.node_; }

  // The document the node belongs to (null for a null handle).
  XmlDocument* Document() const { return doc_; }
  std::string_view Name() const;

  // --- Attributes, in document order.
  XmlAttribute FirstAttribute() const;
  std::size_t AttributeCount() const;
  XmlAttribute AttributeByName(std::string_view name, XmlMatch match = XmlMatch::Exact) const;
  bool HasAttribute(std::string_view name, XmlMatch match = XmlMatch::Exact) const;
  // The value of the attribute, or the default when the node has no such attribute.
  std::string ReadAttributeString(std::string_view name, std::string_view defaultValue = {}) const;
  // Sets the attribute, adding it at the end when the node has none of that name.
  void WriteAttribute(std::string_view name, std::string_view value);
  // Appends an attribute without looking for one of the same name (for writers that just
  // emptied the node).
  void AddAttribute(std::string_view name, std::string_view value);
  void DeleteAttribute(std::string_view name);

  // --- Child elements, in document order.
  XmlNode FirstElement() const;
  XmlNode NextSiblingElement() const;
  std::size_t ElementCount() const;
  // The first child element of that name; a null handle when there is none.
  XmlNode NodeByName(std::string_view name, XmlMatch match = XmlMatch::Exact) const;
  // Appends a new child element.
  XmlNode NodeNew(std::string_view name);
  void RemoveChild(XmlNode child);
  // Removes every attribute, child element and text of the node.
  void Clear();

  // --- Content.
  // The text content of the node (its text and CDATA children joined).
  std::string ValueAsString() const;
  // Replaces the node's text content (child elements are kept).
  void SetValueAsString(std::string_view text);
  // Binary content: base64 text, written in lines of 76 characters separated by a line break
  // and the indentation of the node's depth; whitespace is ignored when reading. Reading
  // content that is no base64 throws EXmlError.
  std::string BinaryString() const;
  void SetBinaryString(std::string_view bytes);

  // The node and its contents as XML text, in the document's layout.
  std::string WriteToString() const;

 private:
  friend class XmlDocument;
  XmlNode(pugi::xml_node_struct* n, XmlDocument* doc) : node_(n), doc_(n ? doc : nullptr) {}
  XmlNode wrap(pugi::xml_node_struct* n) const { return XmlNode(n, doc_); }
  pugi::xml_node_struct* node_ = nullptr;
  XmlDocument* doc_ = nullptr;
};

// The whole document: an optional declaration and one root element.
class XmlDocument {
 public:
  enum class Layout { Compact, Indented };

  XmlDocument();
  virtual ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Writing settings. The declaration is written only when an encoding name is set
  // (<?xml version="1.0" encoding="..."?>); the text is always UTF-8.
  Layout GetLayout() const { return layout_; }
  void SetLayout(Layout layout) { layout_ = layout; }
  const std::string& IndentString() const { return indent_; }
  void SetIndentString(std::string indent) { indent_ = std::move(indent); }
  const std::string& EncodingString() const { return encoding_; }
  void SetEncodingString(std::string encoding) { encoding_ = std::move(encoding); }

  void Clear();
  // The root element; a null handle when the document has none.
  XmlNode Root() const;
  // Empties the document and gives it a new root element.
  XmlNode CreateRoot(std::string_view name);

  // Loading replaces the whole document; text that is not well-formed throws EXmlError.
  // Encodings: UTF-8 (with or without byte-order mark) and UTF-16 with a byte-order mark.
  void LoadFromBuffer(const void* data, std::size_t size);
  void LoadFromString(std::string_view text) { LoadFromBuffer(text.data(), text.size()); }
  // As LoadFromBuffer, but a document broken part-way (cut short, a stray byte) keeps what was
  // read whole before the error and returns the error's text (empty for a whole document): the
  // root's attributes and the child nodes that ended before the one the error lies in, which
  // is dropped whole. Throws EXmlError when no root element with a child was read.
  std::string LoadWholePartsFromBuffer(const void* data, std::size_t size);
  // Reads the stream from its current position to its end.
  void LoadFromStream(std::istream& in);
  void LoadFromFile(const std::string& path);

  std::string SaveToString() const;
  void SaveToStream(std::ostream& out) const;
  // Replaces the file only once the whole document is on disk (platform/safe_save.h); when the
  // save fails the old file stays as it was and EXmlError says why.
  void SaveToFile(const std::string& path) const;

 private:
  friend class XmlNode;
  unsigned formatFlags() const;
  std::unique_ptr<pugi::xml_document> doc_;
  Layout layout_ = Layout::Indented;
  std::string indent_ = "  ";
  std::string encoding_ = "UTF-8";
};

}  // namespace platform
