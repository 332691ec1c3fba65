// The board document's file: header, zlib XML block and image bundle (see ruvo_graphic.h).

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <exception>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/convert_error.h"
#include "base/image_bundle.h"
#include "base/image_ex_gather.h"
#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "base/zorv_xml_file.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/document_paths.h"
#include "boardctrl/model/load_limits.h"
#include "boardctrl/model/pen_states.h"
#include "platform/debug_output.h"
#include "platform/integer_text.h"
#include "platform/little_endian.h"
#include "platform/safe_save.h"

namespace boardctrl {

namespace {

// What is written to it is deflated (zlib format, the best compression) onto `target` as it
// comes: the document's XML needs no text of its own nor a copy of it. The same bytes as
// deflating the whole text at once.
class TDeflatingBuffer : public std::streambuf {
 public:
  explicit TDeflatingBuffer(std::ostream& target) : target_(target) {
    if (const int rc = deflateInit(&z_, Z_BEST_COMPRESSION); rc != Z_OK) throw zorv::EZlibError(message("compression failed", rc));
  }
  ~TDeflatingBuffer() override { deflateEnd(&z_); }
  TDeflatingBuffer(const TDeflatingBuffer&) = delete;
  TDeflatingBuffer& operator=(const TDeflatingBuffer&) = delete;

  // Ends the stream; the bytes written to the target.
  std::int64_t Finish() {
    run(nullptr, 0, Z_FINISH);
    return written_;
  }

 protected:
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    run(data, static_cast<std::size_t>(size), Z_NO_FLUSH);
    return size;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    run(&byte, 1, Z_NO_FLUSH);
    return c;
  }

 private:
  std::string message(const char* what, int code) const { return std::string(what) + ": " + (z_.msg ? z_.msg : zError(code)); }
  void run(const char* data, std::size_t size, int flush) {
    while (true) {
      const std::size_t step = std::min<std::size_t>(size, UINT_MAX);
      z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
      z_.avail_in = static_cast<uInt>(step);
      const bool last = step == size;
      int rc;
      do {
        z_.next_out = out_.data();
        z_.avail_out = static_cast<uInt>(out_.size());
        rc = deflate(&z_, last ? flush : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) throw zorv::EZlibError(message("compression failed", rc));
        const std::size_t produced = out_.size() - z_.avail_out;
        target_.write(reinterpret_cast<const char*>(out_.data()), static_cast<std::streamsize>(produced));
        written_ += static_cast<std::int64_t>(produced);
      } while (z_.avail_out == 0 || (last && flush == Z_FINISH && rc != Z_STREAM_END));
      if (last) return;
      data += step;
      size -= step;
    }
  }

  std::ostream& target_;
  z_stream z_{};
  std::array<Bytef, 1 << 16> out_{};
  std::int64_t written_ = 0;
};

// Unbinds the picture collector from the bundle however the load ends.
class TGatherStreamScope {
 public:
  explicit TGatherStreamScope(std::istream& stream) { zorv::ImageExGather().SetStream(stream); }
  ~TGatherStreamScope() { zorv::ImageExGather().ClearStream(); }
  TGatherStreamScope(const TGatherStreamScope&) = delete;
  TGatherStreamScope& operator=(const TGatherStreamScope&) = delete;
};

// Puts the stream at a position when the load ends, whatever happened.
class TStreamEndScope {
 public:
  TStreamEndScope(std::istream& stream, std::streamoff position) : stream_(stream), position_(position) {}
  ~TStreamEndScope() {
    stream_.clear();
    stream_.seekg(position_);
  }
  TStreamEndScope(const TStreamEndScope&) = delete;
  TStreamEndScope& operator=(const TStreamEndScope&) = delete;

 private:
  std::istream& stream_;
  std::streamoff position_;
};

void writeHeader(std::ostream& stream, std::int64_t xmlSize, std::int64_t bundleSize) {
  std::vector<std::uint8_t> header;
  platform::PutLe64(header, static_cast<std::uint64_t>(xmlSize));
  platform::PutLe64(header, static_cast<std::uint64_t>(bundleSize));
  platform::PutLe64(header, 0);
  stream.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
}

// The file mode as the property persistence reads an enumeration: a name or an ordinal in
// range; anything else keeps edit mode.
TRuvoFileModeEnum readFileMode(platform::XmlNode node) {
  if (!node.HasAttribute("FileMode")) return fmeEditMode;
  const std::string text = node.ReadAttributeString("FileMode");
  const platform::TEnumInfo& type = platform::EnumInfoOf<TRuvoFileModeEnum>();
  if (const auto ordinal = platform::valInteger(text, 32))
    return static_cast<TRuvoFileModeEnum>(
        *ordinal >= type.MinValue() && *ordinal <= type.MaxValue() ? *ordinal : type.MinValue());
  if (const auto named = type.ValueOf(text)) return static_cast<TRuvoFileModeEnum>(*named);
  return fmeEditMode;
}

// Records find objects by GUID: a damaged file that gives two objects one GUID would let a
// record act on the one it did not name. Every object after the first (top-level objects of
// the pages before those the records hold, before the objects inside groups) gets a new GUID.
bool renameDuplicateGUIDs(const TContainerList& objects) {
  bool renamed = false;
  std::unordered_set<std::string> seen;
  std::vector<TContainer*> level;
  for (int i = 0; i < objects.Count(); ++i) level.push_back(objects.GetCont(i));
  while (!level.empty()) {
    std::vector<TContainer*> inner;
    for (TContainer* container : level) {
      std::string& guid = container->Prop()->GUID;
      if (!seen.insert(guid).second) {
        const std::string fresh = zorv::TZorvStrfn::NewGUIDText();
        platform::debugOutput("board: two objects have the GUID " + guid + "; the second is now " + fresh);
        guid = fresh;
        seen.insert(guid);
        renamed = true;
      }
      const TContainerList& children = *container->ChildConts();
      for (int i = 0; i < children.Count(); ++i) inner.push_back(children.GetCont(i));
    }
    level = std::move(inner);
  }
  return renamed;
}

}  // namespace

void TRuvoGraphic::SaveToXmlNode(platform::XmlNode node) {
  const TDocumentFileScope paths(docFileName());
  TXmlPersistent::SaveToXmlNode(node);
  node.WriteAttribute("PageIndex", std::to_string(GetPageIndex()));
  if (FileMode == fmePlayMode) chain_->SaveToXmlNode(node.NodeNew("TReUndoChain"));
}

void TRuvoGraphic::LoadFromXmlNode(platform::XmlNode node) {
  readDocument(node, docFileName());
  MarkSaved();
  DoChange(gcfPages);
}

std::string TRuvoGraphic::docFileName() const { return Pens().Designs().Current().DocFileName; }

bool TRuvoGraphic::readDocument(platform::XmlNode node, const std::string& docFile) {
  ZORV_ASSERT(node, "no XML element to load the document from");
  const TDocumentFileScope paths(docFile);
  // Everything is read into new pages and a new chain; the document takes them only once
  // all of it was read, so a bad file leaves the open board as it was.
  const TRuvoFileModeEnum mode = readFileMode(node);
  TLoadLimits limits;
  // The pages are read for the board that shows the document, and stay on it.
  auto pages = std::make_unique<TRuvoPageList>();
  pages->Host = Host();
  if (platform::XmlNode list = node.NodeByName("PageList")) pages->LoadFromXmlNode(list);
  const std::optional<std::int64_t> index =
      node.HasAttribute("PageIndex") ? platform::valInteger(node.ReadAttributeString("PageIndex"), 32) : std::nullopt;
  if (!index) throw zorv::EConvertError("the document has no valid PageIndex");
  auto chain = std::make_unique<TReUndoChain>(this);
  // A chain read but not taken (the load failed) leaves the open document before it goes:
  // dropping its records must not tell that document its saved state was lost.
  struct TDetachUnlessTaken {
    TReUndoChain* read;
    bool taken = false;
    ~TDetachUnlessTaken() {
      if (!taken) read->SetDocument(nullptr);
    }
  } detach{chain.get()};
  if (mode == fmePlayMode) {
    platform::XmlNode chainNode = node.NodeByName("TReUndoChain");
    if (!chainNode) throw EBoardDocumentError("a play-mode document without its undo chain");
    chain->LoadFromXmlNode(chainNode);
  }
  TContainerList all;
  all.SetOwnsObjects(false);
  for (int p = 0; p < pages->Count(); ++p) {
    const TContainerList& conts = *pages->GetPage(p)->Conts();
    for (int i = 0; i < conts.Count(); ++i) NameCont(all, conts.GetCont(i));
  }
  if (mode == fmePlayMode) chain->CollectOwnedConts(all);
  bool madeUp = renameDuplicateGUIDs(all) || limits.MadeUpGUIDs();
  if (mode == fmePlayMode) chain->ResolveConts(all);
  if (pages->Count() == 0) {
    // A document always has a page; the host hears of it only once the load cannot fail.
    auto page = std::make_unique<TRuvoPage>();
    if (OnPageCreated) OnPageCreated(page.get());
    pages->Add(std::move(page));
    madeUp = true;
  }

  ClearSelections();
  eraseTargets_->Clear();
  turnStarts_.clear();
  zoomStarts_.clear();
  HotIndex = -2;
  FileMode = mode;
  std::swap(chain_, chain);
  detach.taken = true;
  std::swap(pageList_, pages);
  pageIndex_ = static_cast<int>(std::clamp<std::int64_t>(*index, 0, GetPageCount() - 1));
  // The old records name containers of the old pages: they go first.
  chain.reset();
  pages.reset();
  return madeUp;
}

bool TRuvoGraphic::readXml(const std::vector<std::uint8_t>& text, const std::string& bundle,
                           const std::string& docFile) {
  // Pictures are looked up in the document's own bundle only.
  std::istringstream bundleStream(bundle);
  TGatherStreamScope gather(bundleStream);
  zorv::TZorvXmlFile doc(zorv::TBaseFlavour::Annotation);
  doc.LoadFromBuffer(text.data(), text.size());
  platform::XmlNode root = doc.Root();
  if (!root) throw EBoardDocumentError("the document's XML has no root element");
  return readDocument(root, docFile);
}

void TRuvoGraphic::SaveToStream(std::ostream& stream, zorv::TBaseFlavour) { SaveToStream(stream); }

void TRuvoGraphic::SaveToStream(std::ostream& stream) {
  writeDocument(stream);
  MarkSaved();
}

void TRuvoGraphic::writeDocument(std::ostream& stream) {
  const std::streamoff start = stream.tellp();
  if (start < 0) throw EBoardDocumentError("the document's stream cannot tell its position");
  writeHeader(stream, 0, 0);
  zorv::TZorvImageExGather& gather = zorv::ImageExGather();
  gather.BeginGather();
  std::exception_ptr failure;
  std::int64_t xmlSize = 0;
  try {
    zorv::TZorvXmlFile doc(zorv::TBaseFlavour::Annotation);
    SaveToXmlNode(doc.CreateRoot(ClassName()));
    TDeflatingBuffer deflating(stream);
    std::ostream xml(&deflating);
    doc.SaveToStream(xml);
    xmlSize = deflating.Finish();
  } catch (...) {
    failure = std::current_exception();
  }
  // The bundle is written (and the collecting ended) also when the XML failed.
  const std::streamoff bundleStart = stream.tellp();
  gather.EndGather(stream);
  std::streamoff end = stream.tellp();
  std::int64_t bundleSize = end - bundleStart;
  if (bundleSize == zorv::kImageBundleHeaderSize) {
    // An empty bundle: its length field stays behind the document, uncounted.
    bundleSize = 0;
    end = bundleStart;
  }
  if (!failure) {
    stream.seekp(start);
    writeHeader(stream, xmlSize, bundleSize);
  }
  stream.seekp(end);
  if (failure) std::rethrow_exception(failure);
  if (!stream) throw EBoardDocumentError("the document could not be written");
}

void TRuvoGraphic::SaveToFile(const std::string& fileName, zorv::TBaseFlavour) { SaveToFile(fileName); }

void TRuvoGraphic::SaveToFile(const std::string& fileName) {
  zorv::TZorvSysfn::ForceFileDir(fileName);
  // The document is made in memory first (its header is written last, at the start), before
  // the temporary file exists: a program killed while it serialises leaves nothing behind.
  std::stringstream buffer;
  writeDocument(buffer);
  const std::string bytes = std::move(buffer).str();
  platform::SaveFileSafely(fileName, [&bytes](std::ostream& out) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  });
  // Only a written file is the saved state: after a failed write, undoing back to here must
  // not report the board unmodified.
  MarkSaved();
}

void TRuvoGraphic::LoadFromStream(std::istream& stream) {
  stream.clear();
  const std::streamoff start = stream.tellg();
  if (start < 0) throw EBoardDocumentError("the document's stream cannot tell its position");
  stream.seekg(0, std::ios::end);
  const std::streamoff end = stream.tellg();
  stream.seekg(start);
  if (end < start || !stream) throw EBoardDocumentError("the document's stream cannot move");
  const std::int64_t available = end - start;

  std::array<char, kHeaderSize> header{};
  if (available < kHeaderSize) {
    TStreamEndScope atEnd(stream, end);
    throw EBoardDocumentError("the document's header is cut short");
  }
  stream.read(header.data(), kHeaderSize);
  platform::LeReader reader(std::string_view(header.data(), header.size()));
  const std::int64_t xmlSize = reader.i64(0);
  const std::int64_t bundleSize = reader.i64(8);
  // The sizes come from the file: both must lie within what the stream holds.
  const std::int64_t room = available - kHeaderSize;
  if (xmlSize < 0 || bundleSize < 0 || xmlSize > room || bundleSize > room - xmlSize) {
    TStreamEndScope atEnd(stream, end);
    throw EBoardDocumentError("the document's header gives sizes beyond its stream");
  }
  TStreamEndScope after(stream, start + kHeaderSize + xmlSize + bundleSize);
  if (xmlSize == 0) throw EBoardDocumentError("the document has no XML block");
  // The XML block is inflated as it is read: a damaged or oversized one fails within its
  // first pieces, whatever size the header gives. What the zlib stream took is kept for the
  // saved state.
  std::vector<std::uint8_t> block;
  std::vector<std::uint8_t> text;
  std::int64_t left = xmlSize;
  zorv::TZorvSysfn::DecompressStream(
      [&](std::uint8_t* into, std::size_t room) -> std::size_t {
        const auto count = static_cast<std::streamsize>(std::min(left, static_cast<std::int64_t>(room)));
        if (count == 0) return 0;
        stream.read(reinterpret_cast<char*>(into), count);
        if (stream.gcount() != count) throw EBoardDocumentError("the document's XML block is cut short");
        left -= count;
        block.insert(block.end(), into, into + count);
        return static_cast<std::size_t>(count);
      },
      text, kMaxXmlSize);
  stream.clear();
  stream.seekg(start + kHeaderSize + xmlSize);
  // An empty bundle is counted 0, and what follows the document (the uncounted length field,
  // or what a host wrote in its place after saving) is no part of it.
  std::string bundle(static_cast<std::size_t>(bundleSize), '\0');
  stream.read(bundle.data(), static_cast<std::streamsize>(bundle.size()));
  if (stream.gcount() != bundleSize) throw EBoardDocumentError("the document's image bundle is cut short");
  // A file read again gives the same pages unless the load made up objects or GUIDs.
  if (readXml(text, bundle, docFileName()))
    MarkSaved();
  else
    markLoaded(std::move(block), std::move(bundle));
  DoChange(gcfPages);
}

}  // namespace boardctrl
