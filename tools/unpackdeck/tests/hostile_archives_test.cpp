// Archives made to harm or broken on the way: nothing of them lands outside the target folder,
// no device or FIFO is made, and every one ends with the failure code and a reason in words.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "entry_filter.h"
#include "platform/core_testing/test_folder.h"
#include "platform/little_endian.h"
#include "rar4_headers.h"
#include "unpack_archive.h"

namespace unpackdeck {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Everything under a folder (links not followed), relative to it, sorted; folders end in '/',
// links in " -> <target>".
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> all;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(root, ec))) return all;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string name = e.path().lexically_relative(root).string();
    if (e.is_symlink()) name += " -> " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) name += "/";
    else if (!e.is_regular_file()) name += " (special)";
    all.push_back(name);
  }
  std::sort(all.begin(), all.end());
  return all;
}

// What UnpackArchive wrote to standard error.
struct Outcome {
  std::optional<int> code;
  std::string errors;
};
Outcome Unpacked(const fs::path& archive) {
  ::testing::internal::CaptureStderr();
  Outcome o;
  o.code = UnpackArchive({archive.string()});
  o.errors = ::testing::internal::GetCapturedStderr();
  return o;
}

class HostileArchives : public ::testing::Test {
 protected:
  platform::testing::TestFolder tmp_{"unpackdeck-hostile"};
  fs::path down_ = tmp_ / "down";
  fs::path outside_ = tmp_ / "outside";
  void SetUp() override {
    fs::create_directories(down_);
    fs::create_directories(outside_);
  }
};

TEST(EntryFilter, OnlyFilesFoldersAndLinksThatStayInside) {
  const struct {
    const char* name;
    mode_t type;
    const char* symlink;
    const char* hardlink;
    const char* refusal;  // a part of the reason, null: written
  } rows[] = {
      {"a.txt", S_IFREG, "", "", nullptr},
      {"sub/", S_IFDIR, "", "", nullptr},
      {"sub/./b.txt", S_IFREG, "", "", nullptr},
      {"", S_IFREG, "", "", "no name"},
      {"./", S_IFDIR, "", "", "no name"},
      {"/etc/cron.d/x", S_IFREG, "", "", "absolute"},
      {"../x", S_IFREG, "", "", "\"..\""},
      {"sub/../../x", S_IFREG, "", "", "\"..\""},
      {"a\xff.txt", S_IFREG, "", "", "cannot be read"},
      {"link", S_IFLNK, "sub/b.txt", "", nullptr},
      {"sub/link", S_IFLNK, "../a.txt", "", nullptr},
      {"sub/link", S_IFLNK, "../../a.txt", "", "symbolic link"},
      {"link", S_IFLNK, "sub/../../x", "", "symbolic link"},
      {"link", S_IFLNK, "./sub/b.txt", "", nullptr},
      {"sub/deeper/link", S_IFLNK, "../../a.txt", "", nullptr},
      {"link", S_IFLNK, "sub/../a.txt", "", "symbolic link"},  // "sub" may itself be a link
      {"a/b/c", S_IFLNK, "../x/../..", "", "symbolic link"},
      {"link", S_IFLNK, "/home", "", "symbolic link"},
      {"link", S_IFLNK, "", "", "symbolic link"},
      {"same", S_IFREG, "", "sub/b.txt", nullptr},
      {"same", S_IFREG, "", "/etc/passwd", "hard link"},
      {"same", S_IFREG, "", "../x", "hard link"},
      {"dev", S_IFCHR, "", "", "device"},
      {"disk", S_IFBLK, "", "", "device"},
      {"pipe", S_IFIFO, "", "", "FIFO"},
      {"sock", S_IFSOCK, "", "", "socket"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + r.symlink + r.hardlink);
    const std::optional<std::string> refusal = EntryRefusal({r.name, r.type, r.symlink, r.hardlink});
    if (!r.refusal) {
      EXPECT_FALSE(refusal) << *refusal;
    } else {
      ASSERT_TRUE(refusal);
      EXPECT_NE(refusal->find(r.refusal), std::string::npos) << *refusal;
    }
  }
}

TEST(Rar4Headers, ASizeThatWrapsTheWalkRoundIsNoArchive) {
  // A large file whose 64-bit packed size brings the walk back to its own header: the walk
  // went round it for ever, collecting CRCs until memory ran out.
  const std::string name = "loop";
  const std::uint16_t headSize = 7 + 25 + 8 + static_cast<std::uint16_t>(name.size());
  const std::uint64_t packed = 0 - std::uint64_t{headSize};
  std::vector<std::uint8_t> bytes{'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
  platform::PutLe16(bytes, 0);       // header CRC (not read here)
  bytes.push_back(0x74);             // a file
  platform::PutLe16(bytes, 0x8100);  // a data area follows; 64-bit sizes
  platform::PutLe16(bytes, headSize);
  platform::PutLe32(bytes, static_cast<std::uint32_t>(packed));
  platform::PutLe32(bytes, 0);  // unpacked size
  bytes.push_back(3);           // made on Unix
  platform::PutLe32(bytes, 0);  // data CRC
  platform::PutLe32(bytes, 0);  // time
  bytes.push_back(20);
  bytes.push_back(0x30);  // stored
  platform::PutLe16(bytes, static_cast<std::uint16_t>(name.size()));
  platform::PutLe32(bytes, 0100644);
  platform::PutLe32(bytes, static_cast<std::uint32_t>(packed >> 32));
  platform::PutLe32(bytes, 0);
  bytes.insert(bytes.end(), name.begin(), name.end());
  int reads = 0;
  const std::optional<std::vector<std::uint32_t>> crcs = Rar4FileCrcs([&](std::uint64_t offset, void* buffer, std::size_t size) {
    if (++reads > 100 || offset > bytes.size() || size > bytes.size() - offset) return false;
    std::copy_n(bytes.data() + offset, size, static_cast<std::uint8_t*>(buffer));
    return true;
  });
  EXPECT_FALSE(crcs) << crcs->size() << " CRCs";
  EXPECT_LE(reads, 3);
}

TEST_F(HostileArchives, NamesThatLeaveTheFolderAreRefusedAndTheRestUnpacked) {
  testing::WriteZip(down_ / "evil.zip", {{"../escaped.txt", "x"},
                                         {"sub/../../escaped2.txt", "x"},
                                         {(outside_ / "abs.txt").string(), "x"},
                                         {"fine.txt", "ok"}});
  const Outcome o = Unpacked(down_ / "evil.zip");
  EXPECT_EQ(o.code, kExitUnpackFailed);
  EXPECT_EQ(Tree(down_ / "evil"), std::vector<std::string>{"fine.txt"});
  EXPECT_EQ(Tree(outside_), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(down_ / "escaped.txt"));
  EXPECT_FALSE(fs::exists(tmp_ / "escaped2.txt"));
  EXPECT_NE(o.errors.find("\"../escaped.txt\" is not unpacked: its name contains \"..\""), std::string::npos) << o.errors;
  EXPECT_NE(o.errors.find("is an absolute path"), std::string::npos) << o.errors;
  EXPECT_EQ(o.errors.find("Unknown error"), std::string::npos) << o.errors;
}

TEST_F(HostileArchives, LinksOutOfTheFolderAreRefused) {
  for (auto write : {testing::WriteZip, testing::WriteRar4}) {
    fs::remove_all(down_ / "links");
    write(down_ / "links.zip", {{"up", "../../outside", S_IFLNK | 0777},
                                {"abs", outside_.string(), S_IFLNK | 0777},
                                {"sub/a.txt", "a"},
                                {"sub/to-a", "a.txt", S_IFLNK | 0777},
                                {"up/planted.txt", "x"},
                                {"abs/planted.txt", "x"}});
    fs::rename(down_ / "links.zip", down_ / (write == testing::WriteZip ? "links.zip" : "links.rar"));
    const Outcome o = Unpacked(down_ / (write == testing::WriteZip ? "links.zip" : "links.rar"));
    EXPECT_EQ(o.code, kExitUnpackFailed);
    EXPECT_EQ(Tree(outside_), std::vector<std::string>{});
    EXPECT_EQ(Tree(down_ / "links"), (std::vector<std::string>{"abs/", "abs/planted.txt", "sub/", "sub/a.txt",
                                                                "sub/to-a -> a.txt", "up/", "up/planted.txt"}));
    EXPECT_NE(o.errors.find("\"abs\" is not unpacked: it is a symbolic link to \"" + outside_.string() + "\""),
              std::string::npos)
        << o.errors;
    fs::remove(down_ / "links.zip");
    fs::remove(down_ / "links.rar");
  }
}

TEST_F(HostileArchives, LinksCannotLeaveTheFolderThroughOtherLinks) {
  // "a/b" points at the target folder, so "a/b/.." is its parent, whatever the order.
  for (auto write : {testing::WriteZip, testing::WriteRar4}) {
    fs::remove_all(down_ / "chain");
    const fs::path archive = down_ / (write == testing::WriteZip ? "chain.zip" : "chain.rar");
    write(archive, {{"up", "a/b/..", S_IFLNK | 0777},
                    {"a/b", "..", S_IFLNK | 0777},
                    {"out", "a/b/../outside", S_IFLNK | 0777},
                    {"a/c", "../a/b", S_IFLNK | 0777}});
    const Outcome o = Unpacked(archive);
    EXPECT_EQ(o.code, kExitUnpackFailed);
    EXPECT_EQ(Tree(down_ / "chain"), (std::vector<std::string>{"a/", "a/b -> ..", "a/c -> ../a/b"}));
    EXPECT_NE(o.errors.find("\"up\" is not unpacked: it is a symbolic link to \"a/b/..\""), std::string::npos) << o.errors;
    fs::remove(archive);
  }
}

TEST_F(HostileArchives, TheTargetFolderIsARealFolderOfItsOwn) {
  std::vector<ArchiveEntry> nested{{"autostart.desktop", "[Desktop Entry]\nExec=harm\n"}};
  // A link planted beside a nested archive of its name would take that archive's files.
  testing::WriteZip(down_ / "Slides.zip", nested);
  fs::create_directory_symlink(outside_, down_ / "Slides");
  // A name that leaves no folder name: the files would land beside the archive.
  testing::WriteZip(down_ / "..zip", nested);
  testing::WriteZip(down_ / "...zip", nested);
  testing::WriteZip(down_ / "Notes.zip", nested);
  std::ofstream(down_ / "Notes") << "a file of the target's name";
  const struct {
    const char* archive;
    const char* reason;
  } rows[] = {
      {"Slides.zip", "is a symbolic link"},
      {"..zip", "leaves no name for its folder"},
      {"...zip", "leaves no name for its folder"},
      {"Notes.zip", "it is no folder"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.archive);
    const Outcome o = Unpacked(down_ / r.archive);
    EXPECT_EQ(o.code, kExitUnpackFailed);
    EXPECT_NE(o.errors.find(r.reason), std::string::npos) << o.errors;
  }
  EXPECT_EQ(Tree(outside_), std::vector<std::string>{});
  EXPECT_EQ(Tree(down_), (std::vector<std::string>{"...zip", "..zip", "Notes", "Notes.zip", "Slides -> " + outside_.string(),
                                                   "Slides.zip"}));
  EXPECT_FALSE(fs::exists(tmp_ / "autostart.desktop"));

  // The whole attack: the link comes with the archive; it is refused, so the nested archive
  // unpacks into a folder of its own.
  const std::string slides = Read(down_ / "Slides.zip");
  testing::WriteZip(down_ / "Lesson.zip", {{"Slides", outside_.string(), S_IFLNK | 0777}, {"Slides.zip", slides}});
  EXPECT_EQ(Unpacked(down_ / "Lesson.zip").code, kExitUnpackFailed);
  EXPECT_EQ(Unpacked(down_ / "Lesson/Slides.zip").code, 0);
  EXPECT_EQ(Tree(down_ / "Lesson"), (std::vector<std::string>{"Slides.zip", "Slides/", "Slides/autostart.desktop"}));
  EXPECT_EQ(Tree(outside_), std::vector<std::string>{});
}

TEST_F(HostileArchives, LinksOfThePersonOnTheWayToTheFolderAreFollowed) {
  // A Downloads folder kept on another disk and linked into the home folder.
  fs::create_directories(tmp_ / "disk/Downloads");
  fs::create_directory_symlink(tmp_ / "disk/Downloads", tmp_ / "Downloads");
  testing::WriteZip(tmp_ / "disk/Downloads/Unit.zip", {{"sub/a.txt", "a"}});
  const Outcome o = Unpacked(tmp_ / "Downloads/Unit.zip");
  EXPECT_EQ(o.code, 0) << o.errors;
  EXPECT_EQ(Tree(tmp_ / "disk/Downloads/Unit"), (std::vector<std::string>{"sub/", "sub/a.txt"}));
}

TEST_F(HostileArchives, ThePersonMayAlwaysOpenAndRemoveWhatWasUnpacked) {
  testing::WriteZip(down_ / "modes.zip", {{"locked/", "", S_IFDIR | 0000},
                                          {"locked/a.txt", "a", S_IFREG | 0000},
                                          {"setuid", "x", S_IFREG | 04755},
                                          {"shared.txt", "s", S_IFREG | 0664}});
  ASSERT_EQ(Unpacked(down_ / "modes.zip").code, 0);
  const auto mode = [&](const char* name) {
    struct stat st {};
    EXPECT_EQ(::stat((down_ / "modes" / name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  };
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(mode("locked"), 0700u);
  EXPECT_EQ(mode("locked/a.txt"), 0600u);
  EXPECT_EQ(mode("setuid"), 0755u & ~mask);
  EXPECT_EQ(mode("shared.txt"), 0664u & ~mask);
}

TEST_F(HostileArchives, OnlyFilesAndFoldersAreMade) {
  // A tar named as a ZIP: the extension's format only, so none of it is unpacked.
  testing::WriteTar(down_ / "devices.zip", {{"null", "", S_IFCHR | 0666},
                                            {"disk", "", S_IFBLK | 0660},
                                            {"pipe", "", S_IFIFO | 0644},
                                            {"plain.txt", "text"}});
  const Outcome tar = Unpacked(down_ / "devices.zip");
  EXPECT_EQ(tar.code, kExitUnpackFailed);
  EXPECT_NE(tar.errors.find("it is no ZIP archive"), std::string::npos) << tar.errors;
  EXPECT_EQ(Tree(down_ / "devices"), std::vector<std::string>{});
  // A ZIP entry whose Unix mode says FIFO is read as a plain file: nothing special is made.
  testing::WriteZip(down_ / "fifo.zip", {{"pipe", "", S_IFIFO | 0644}, {"plain.txt", "text"}});
  EXPECT_EQ(Unpacked(down_ / "fifo.zip").code, 0);
  EXPECT_EQ(Tree(down_ / "fifo"), (std::vector<std::string>{"pipe", "plain.txt"}));
}

TEST_F(HostileArchives, DamagedArchivesFail) {
  testing::WriteRar4(down_ / "crc.rar", {{"good.txt", "fine"}, {"bad.txt", "damaged data", 0, true, true}});
  testing::WriteZip(down_ / "crc.zip", {{"bad.txt", "damaged data", 0, true, true}});
  testing::WriteZip(down_ / "whole.zip", {{"a.txt", std::string(4000, 'a')}, {"b.txt", std::string(4000, 'b')}});
  const std::string whole = Read(down_ / "whole.zip");
  std::ofstream(down_ / "cut.zip", std::ios::binary) << whole.substr(0, 5000);
  std::ofstream(down_ / "empty.zip");
  std::ofstream(down_ / "text.rar") << "not an archive at all";
  // A RAR 4 whose first file header does not match its CRC: it opens, then breaks off.
  testing::WriteRar4(down_ / "head.rar", {{"a.txt", "a"}});
  std::string head = Read(down_ / "head.rar");
  head[head.find("a.txt")] = 'b';
  std::ofstream(down_ / "head.rar", std::ios::binary) << head;
  const struct {
    const char* archive;
    const char* reason;
  } rows[] = {
      {"crc.rar", "\"bad.txt\": its data is damaged (CRC error)"},
      {"crc.zip", "\"bad.txt\": its data is damaged"},
      {"cut.zip", "damaged"},
      {"empty.zip", "it is no ZIP archive"},
      {"text.rar", "it is no RAR archive"},
      {"head.rar", "the archive is damaged"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.archive);
    const Outcome o = Unpacked(down_ / r.archive);
    EXPECT_EQ(o.code, kExitUnpackFailed);
    EXPECT_NE(o.errors.find(r.reason), std::string::npos) << o.errors;
  }
  EXPECT_EQ(Read(down_ / "crc/good.txt"), "fine") << "what was written before stays";
  EXPECT_EQ(Tree(down_ / "crc"), std::vector<std::string>{"good.txt"}) << "the damaged file is not left behind";
  EXPECT_EQ(Tree(down_ / "crc.zip").size(), 0u);
  for (const char* unread : {"empty", "text", "head"}) EXPECT_FALSE(fs::exists(down_ / unread)) << unread;
  const Outcome missing = Unpacked(down_ / "missing.zip");
  EXPECT_EQ(missing.code, kExitUnpackFailed);
  EXPECT_NE(missing.errors.find("missing.zip: it cannot be read (No such file or directory)"), std::string::npos)
      << missing.errors;
  EXPECT_FALSE(fs::exists(down_ / "missing")) << "an archive that cannot be read leaves no folder";
  fs::create_directories(down_ / "folder.zip");
  EXPECT_NE(Unpacked(down_ / "folder.zip").errors.find("folder.zip: it is no file"), std::string::npos);
}

TEST_F(HostileArchives, ADamagedFileLeavesNothingUnderItsName) {
  // One byte of a deflated file's data changed, or its CRC: nothing of it is kept, neither a file
  // of its length full of zeros nor its temporary copy, and a file of its name there before stays.
  std::string text;
  for (int i = 0; text.size() < 1000; ++i) text += "line " + std::to_string(i) + " of the lesson\n";
  text.resize(1000);
  const std::vector<ArchiveEntry> entries{{"zero.txt", "first"}, {"one.txt", text, 0, true, false, true}, {"two.txt", "third"}};
  testing::WriteZip(down_ / "flipped.zip", entries);
  std::string flipped = Read(down_ / "flipped.zip");
  const std::size_t data = flipped.find("one.txt") + 7;  // the local header's name, then the data
  flipped[data + 20] = static_cast<char>(flipped[data + 20] ^ 0x55);
  std::ofstream(down_ / "flipped.zip", std::ios::binary) << flipped;
  std::vector<ArchiveEntry> badCrc = entries;
  badCrc[1].badCrc = true;
  testing::WriteZip(down_ / "crc.zip", badCrc);
  for (const char* archive : {"flipped", "crc"}) {
    SCOPED_TRACE(archive);
    fs::create_directories(down_ / archive / "kept");
    std::ofstream(down_ / archive / "kept/one.txt") << "the teacher's own";
    const Outcome o = Unpacked(down_ / (std::string(archive) + ".zip"));
    EXPECT_EQ(o.code, kExitUnpackFailed);
    EXPECT_NE(o.errors.find("\"one.txt\": its data is damaged"), std::string::npos) << o.errors;
    EXPECT_EQ(Tree(down_ / archive), (std::vector<std::string>{"kept/", "kept/one.txt", "zero.txt"}));
  }
  // Over a file of its name, the damaged entry leaves the file as it was.
  std::vector<ArchiveEntry> inKept = badCrc;
  for (ArchiveEntry& e : inKept) e.name = "kept/" + e.name;
  testing::WriteZip(down_ / "over.zip", inKept);
  fs::create_directories(down_ / "over/kept");
  std::ofstream(down_ / "over/kept/one.txt") << "the teacher's own";
  EXPECT_EQ(Unpacked(down_ / "over.zip").code, kExitUnpackFailed);
  EXPECT_EQ(Read(down_ / "over/kept/one.txt"), "the teacher's own");
  EXPECT_EQ(Tree(down_ / "over"), (std::vector<std::string>{"kept/", "kept/one.txt", "kept/zero.txt"}));
}

TEST_F(HostileArchives, AnArchiveUnpacksToNoMoreThanItsCap) {
  testing::WriteZip(down_ / "bomb.zip", {{"a.bin", std::string(6000, 'a')}, {"b.bin", std::string(6000, 'b')}, {"c.txt", "c"}});
  const std::vector<std::string> problems =
      Unpack((down_ / "bomb.zip").string(), ArchiveFormat::Zip, TargetFolder((down_ / "bomb.zip").string()), 10000);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("\"b.bin\" is not unpacked: the archive unpacks to more than"), std::string::npos) << problems[0];
  EXPECT_EQ(Tree(down_ / "bomb"), std::vector<std::string>{"a.bin"}) << "unpacking stops there";

  constexpr std::uint64_t kMB = 1024 * 1024;
  const struct {
    std::uint64_t archive, cap;
  } caps[] = {{0, 64 * kMB}, {100 * 1024, 64 * kMB}, {kMB, 100 * kMB}, {3000 * kMB, 300000 * kMB}, {~0ull, ~0ull}};
  for (const auto& c : caps) EXPECT_EQ(ExpansionCap(c.archive), c.cap) << c.archive;
}

TEST_F(HostileArchives, NamesWithoutTheUnicodeMarkAreChineseWindowsNames) {
  const std::string cp936 = "\xbf\xce\xbc\xfe.txt";  // 课件.txt in CP936
  const std::string utf8 = "\xe8\xaf\xbe\xe4\xbb\xb6.txt";
  testing::WriteZip(down_ / "zh.zip", {{cp936, "a", 0, false}, {"\xe7\xac\xac" "1.txt", "b"}});
  testing::WriteRar4(down_ / "zh.rar", {{cp936, "a"}});
  EXPECT_EQ(Unpacked(down_ / "zh.zip").code, 0);
  EXPECT_EQ(Tree(down_ / "zh"), (std::vector<std::string>{"\xe7\xac\xac" "1.txt", utf8}));
  fs::remove_all(down_ / "zh");
  EXPECT_EQ(Unpacked(down_ / "zh.rar").code, 0);
  EXPECT_EQ(Tree(down_ / "zh"), std::vector<std::string>{utf8});

  // Bytes that are no CP936 text: the entry is refused as unreadable, the rest unpacked.
  testing::WriteZip(down_ / "odd.zip", {{"\xff\xfe\x80.txt", "x", 0, false}, {"fine.txt", "ok"}});
  const Outcome odd = Unpacked(down_ / "odd.zip");
  EXPECT_EQ(odd.code, kExitUnpackFailed);
  EXPECT_NE(odd.errors.find("its name cannot be read"), std::string::npos) << odd.errors;
  EXPECT_EQ(Tree(down_ / "odd"), std::vector<std::string>{"fine.txt"});
}

}  // namespace
}  // namespace unpackdeck
