#include "platform/vcl/helper_dialogs.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/debug_output.h"
#include "platform/launcher.h"
#include "platform/vcl/forms.h"

namespace vcl {
namespace {

// More than any path or font name; the rest of a runaway helper's output is dropped.
constexpr std::size_t kMaxAnswer = 64 * 1024;

int openHelpers = 0;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = s.find(separator);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

// The starting point of a file chooser: a folder ends in '/', so the chooser opens in it.
std::string startingPoint(const std::string& folder, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool parseByte(std::string_view text, int& value) {
  text = trim(text);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0 && value <= 255;
}

// Pango's style, weight and stretch words; only bold and italic have a VCL style.
bool isStyleWord(std::string_view word, TFontStyles& style) {
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "bold") {
    style.Include(fsBold);
    return true;
  }
  if (lower == "italic" || lower == "oblique") {
    style.Include(fsItalic);
    return true;
  }
  static const char* const ignored[] = {"normal",     "regular",   "book",        "thin",       "light",
                                        "ultra-light", "extra-light", "semi-light", "medium",   "semi-bold",
                                        "demi-bold",  "ultra-bold", "extra-bold",  "heavy",      "black",
                                        "condensed",  "semi-condensed", "expanded", "small-caps", "roman"};
  for (const char* w : ignored)
    if (lower == w) return true;
  return false;
}

void logCancel(const std::string& program, const std::string& why) {
  platform::debugOutput("Dialog helper " + program + " " + why + ": the dialog answers Cancel\n");
}

// A helper's window is titled as the request asks, else with the caption of the form that
// called it (the owner, or this program's window with the keyboard), else with the program's
// title, so the person knows which program asks.
std::string callerTitle(const std::string& asked, platform::win::HWND owner) {
  if (!asked.empty()) return asked;
  for (platform::win::HWND caller : {owner, platform::win::GetForegroundWindow()})
    if (caller && platform::win::IsOwnWindow(caller))
      if (std::string caption = platform::win::GetWindowText(caller); !caption.empty()) return caption;
  return Application().Title();
}
template <class Request>
Request titled(Request request) {
  request.Title = callerTitle(request.Title, request.Owner);
  return request;
}

platform::SystemLauncher& helperLauncher() {
  static platform::SystemLauncher launcher;
  return launcher;
}

}  // namespace

std::vector<std::string> OpenFileHelperArgs(const std::string& program, const TOpenFileRequest& request) {
  std::vector<std::string> args{program, "--file-selection"};
  if (!request.Title.empty()) args.push_back("--title=" + request.Title);
  const std::string start = startingPoint(request.InitialDir, request.FileName);
  if (!start.empty()) args.push_back("--filename=" + start);
  // "Description|*.a;*.b|..." becomes one "Description | *.a *.b" filter per pair.
  const std::vector<std::string_view> parts = split(request.Filter, '|');
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    for (std::string_view p : split(parts[i + 1], ';'))
      if (!trim(p).empty()) patterns += (patterns.empty() ? "" : " ") + std::string(trim(p));
    if (patterns.empty()) continue;
    std::string name(trim(parts[i]));
    args.push_back("--file-filter=" + (name.empty() ? patterns : name) + " | " + patterns);
  }
  return args;
}

std::vector<std::string> FolderHelperArgs(const std::string& program, const TFolderBrowseRequest& request) {
  std::vector<std::string> args{program, "--file-selection", "--directory"};
  if (!request.Title.empty()) args.push_back("--title=" + request.Title);
  if (!request.InitialFolder.empty()) args.push_back("--filename=" + startingPoint(request.InitialFolder, ""));
  return args;
}

std::vector<std::string> ColorHelperArgs(const std::string& program, const TColorRequest& request) {
  const std::uint32_t rgb = ColorToRGB(request.Color);
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  std::vector<std::string> args{program, "--color-selection", std::string("--color=") + hex};
  if (!request.Title.empty()) args.push_back("--title=" + request.Title);
  if (!request.FullOpen) args.push_back("--show-palette");
  // No button labels: GTK's colour chooser has no such properties, and zenity 3.44 dies of
  // SIGSEGV when asked for them. GTK labels the buttons in the desktop's language.
  return args;
}

std::vector<std::string> FontHelperArgs(const std::string& program, const TFontRequest& request) {
  std::vector<std::string> args{program, "--font"};
  if (!request.Title.empty()) args.push_back("--title=" + request.Title);
  if (!request.Name.empty()) {
    std::string description = request.Name;
    if (request.Style.Contains(fsBold)) description += " Bold";
    if (request.Style.Contains(fsItalic)) description += " Italic";
    if (request.Size > 0) description += " " + std::to_string(request.Size);
    args.push_back("--fontname=" + description);
  }
  // yad's OK answers 0, its Cancel 1, whatever their texts.
  args.push_back("--button=" + DialogButtonCaptions().Ok + ":0");
  args.push_back("--button=" + DialogButtonCaptions().Cancel + ":1");
  return args;
}

std::vector<std::string> PlainHelperArgs(const std::vector<std::string>& args) {
  // The dialog's kind and its starting value; titles, labels, filters and palettes go.
  static const char* const kept[] = {"--file-selection", "--directory", "--color-selection", "--font",
                                     "--color=",         "--filename=",  "--fontname="};
  std::vector<std::string> plain;
  for (std::size_t i = 0; i < args.size(); ++i) {
    bool keep = i == 0;
    for (const char* k : kept) {
      const std::string_view kv(k);
      keep = keep || (kv.back() == '=' ? args[i].starts_with(kv) : args[i] == kv);
    }
    if (keep) plain.push_back(args[i]);
  }
  return plain;
}

std::optional<TColor> ParseHelperColor(std::string_view text) {
  text = trim(text);
  if (text.size() == 7 && text.front() == '#') {
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
    if (ec != std::errc() || end != text.data() + 7) return std::nullopt;
    return static_cast<TColor>(RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
  }
  std::size_t open = text.find('(');
  if (open == std::string_view::npos || text.back() != ')') return std::nullopt;
  const std::string_view kind = text.substr(0, open);
  if (kind != "rgb" && kind != "rgba") return std::nullopt;
  const std::vector<std::string_view> parts = split(text.substr(open + 1, text.size() - open - 2), ',');
  if (parts.size() != (kind == "rgb" ? 3u : 4u)) return std::nullopt;  // rgba's alpha is dropped
  int r, g, b;
  if (!parseByte(parts[0], r) || !parseByte(parts[1], g) || !parseByte(parts[2], b)) return std::nullopt;
  return static_cast<TColor>(RGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)));
}

bool ParseHelperFont(std::string_view text, TFontRequest& request) {
  text = trim(text);
  while (!text.empty() && text.back() == '|') text = trim(text.substr(0, text.size() - 1));
  std::vector<std::string_view> words;
  for (std::string_view w : split(text, ' '))
    if (!w.empty()) words.push_back(w);
  if (words.size() < 2) return false;
  double points = 0;
  std::string_view last = words.back();
  if (!last.empty() && last.back() == 'x') return false;  // a size in pixels ("12px") is not asked for
  auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), points);
  if (ec != std::errc() || end != last.data() + last.size() || !(points >= 1) || points > TFont::kMaxDrawablePoints)
    return false;
  words.pop_back();
  TFontStyles style;
  while (words.size() > 1 && isStyleWord(words.back(), style)) words.pop_back();
  std::string family;
  for (std::string_view w : words) family += (family.empty() ? "" : " ") + std::string(w);
  while (!family.empty() && family.back() == ',') family.pop_back();
  if (family.empty()) return false;
  request.Name = family;
  request.Size = static_cast<int>(std::lround(points));
  // Underline and strike-out are no part of the helper's choice: they stay as they were.
  for (TFontStyle kept : {fsUnderline, fsStrikeOut})
    if (request.Style.Contains(kept)) style.Include(kept);
  request.Style = style;
  return true;
}

namespace {

// One run of a helper: its answer, or nullopt with `signal` set when it died of one.
struct HelperRun {
  std::optional<std::string> answer;
  int signal = 0;
};

HelperRun runHelper(const std::vector<std::string>& argv) {
  const std::string program = argv.empty() ? std::string("(none)") : argv.front();
  platform::SystemLauncher& launcher = helperLauncher();
  int output = -1;
  const platform::StartResult started = launcher.startProgramReadingOutput(argv, output);
  if (!started.ok()) {
    logCancel(program, "cannot start (" + started.error + ")");
    return {};
  }
  // The helper's end is seen through a process descriptor, so the loop never waits in waitpid.
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, started.pid, 0));

  TApplication& app = Application();
  platform::MainLoop& loop = app.Loop();
  std::string answer;
  bool outputDone = false;
  bool exited = ended < 0;  // without a descriptor: the end of the output stands for the end
  loop.watchFd(output, [&] {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(output, buffer, sizeof buffer);
      if (n > 0) {
        answer.append(buffer, std::min(static_cast<std::size_t>(n), kMaxAnswer - std::min(kMaxAnswer, answer.size())));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || errno != EAGAIN) {
        outputDone = true;
        loop.unwatchFd(output);
      }
      return;
    }
  });
  if (ended >= 0)
    loop.watchFd(ended, [&] {
      exited = true;
      loop.unwatchFd(ended);
    });

  ++openHelpers;
  app.ModalStarted();
  loop.runUntil([&] { return (outputDone && exited) || app.Terminated() || loop.quitting(); });
  app.ModalFinished();
  --openHelpers;

  if (!outputDone) loop.unwatchFd(output);
  if (!exited) loop.unwatchFd(ended);
  ::close(output);
  if (ended >= 0) ::close(ended);
  std::optional<int> code;
  if (outputDone && exited) {
    code = launcher.waitForExit(started.pid, platform::kInfinite);
  } else {
    // The program is ending: the helper goes with it.
    ::kill(started.pid, SIGTERM);
    launcher.waitForExit(started.pid, 1000);
    logCancel(program, "ended with the program");
    return {};
  }
  // The launcher's code of a killed child is 128 + the signal; no helper exits so by itself.
  if (code && *code > 128 && *code <= 128 + SIGRTMAX) return {std::nullopt, *code - 128};
  if (code != 0) {
    logCancel(program, code ? "exited with " + std::to_string(*code) : std::string("ended unseen"));
    return {};
  }
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  return {answer};
}

}  // namespace

std::optional<std::string> RunDialogHelper(const std::vector<std::string>& argv) {
  const std::string program = argv.empty() ? std::string("(none)") : argv.front();
  HelperRun run = runHelper(argv);
  if (!run.signal) return run.answer;
  // A crash is no answer of the person's: the helper is asked again with no more than the
  // dialog needs, in case one of the options is what it cannot take.
  const std::vector<std::string> plain = PlainHelperArgs(argv);
  if (plain != argv) {
    platform::debugOutput("Dialog helper " + program + " failed (died of signal " + std::to_string(run.signal) +
                          "): asked again without its options\n");
    run = runHelper(plain);
    if (!run.signal) return run.answer;
  }
  platform::debugOutput("Dialog helper " + program + " failed (died of signal " + std::to_string(run.signal) +
                        "): the dialog could not be shown\n");
  return std::nullopt;
}

std::optional<std::string> THelperDialogs::BrowseForFolder(const TFolderBrowseRequest& request) const {
  std::optional<std::string> folder = RunDialogHelper(FolderHelperArgs(Zenity, titled(request)));
  if (folder && folder->empty()) return std::nullopt;
  return folder;
}

bool THelperDialogs::ChooseColor(TColorRequest& request) const {
  std::optional<std::string> answer = RunDialogHelper(ColorHelperArgs(Zenity, titled(request)));
  if (!answer) return false;
  std::optional<TColor> color = ParseHelperColor(*answer);
  if (!color) {
    logCancel(Zenity, "answered no colour (\"" + answer->substr(0, 80) + "\")");
    return false;
  }
  request.Color = *color;
  return true;
}

std::optional<std::string> THelperDialogs::OpenFile(const TOpenFileRequest& request) const {
  std::optional<std::string> file = RunDialogHelper(OpenFileHelperArgs(Zenity, titled(request)));
  if (file && file->empty()) return std::nullopt;
  return file;
}

bool THelperDialogs::ChooseFont(TFontRequest& request) const {
  std::optional<std::string> answer = RunDialogHelper(FontHelperArgs(Yad, titled(request)));
  if (!answer) return false;
  if (!ParseHelperFont(*answer, request)) {
    logCancel(Yad, "answered no font (\"" + answer->substr(0, 80) + "\")");
    return false;
  }
  return true;
}

namespace detail {
bool HelperDialogOpen() { return openHelpers > 0; }
}  // namespace detail

}  // namespace vcl
