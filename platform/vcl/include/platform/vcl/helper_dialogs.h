#pragma once
// The system dialogs on an X display: the open-file dialog, the folder browser and the colour
// dialog are zenity's, the font dialog yad's. Each helper starts with an argument vector (no
// shell), and while it runs the main loop goes on (our forms keep painting, timers run) but
// our forms take no input, so the dialog is modal for them. The helper prints the choice on
// its standard output; a helper that cannot be started, exits non-zero (its Cancel) or prints
// nothing usable answers Cancel, with one line to the debugger output. A helper that dies of a
// signal has not answered: that failure is logged and the helper asked once more with its
// plain arguments (PlainHelperArgs); dying again, the dialog is logged as not shown. A helper's window is
// titled as the request asks, else with the caption of the calling form (the owner, or this
// program's window with the keyboard), else with the program's title; its OK and Cancel read
// DialogButtonCaptions() where the helper takes labels (the colour chooser takes none).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/dialogs.h"

namespace vcl {

// The argument vectors, the program first.
std::vector<std::string> OpenFileHelperArgs(const std::string& program, const TOpenFileRequest& request);
std::vector<std::string> FolderHelperArgs(const std::string& program, const TFolderBrowseRequest& request);
std::vector<std::string> ColorHelperArgs(const std::string& program, const TColorRequest& request);
std::vector<std::string> FontHelperArgs(const std::string& program, const TFontRequest& request);
// The same request with only the dialog's kind and starting value: the program, the kind
// ("--file-selection", "--directory", "--color-selection", "--font") and "--color=",
// "--filename=", "--fontname="; titles, labels, filters and the palette left out.
std::vector<std::string> PlainHelperArgs(const std::vector<std::string>& args);

// The helpers' answers: a colour as "rgb(r,g,b)", "rgba(r,g,b,a)" or "#rrggbb"; a font as a
// Pango description ("Family [Style ...] Size", e.g. "DejaVu Sans Bold Italic 12").
std::optional<TColor> ParseHelperColor(std::string_view text);
// Fills Name, Size and Style; false (the request untouched) when the text names no font.
bool ParseHelperFont(std::string_view text, TFontRequest& request);

// Runs a helper until it ends, modally (see above); its output without the final line end, or
// nullopt for Cancel or a dialog that could not be shown. Loop thread only.
std::optional<std::string> RunDialogHelper(const std::vector<std::string>& argv);

// The dialogs shown by the helpers; program names are looked up in $PATH unless they hold a
// '/'. Tests name stand-in programs.
class THelperDialogs {
 public:
  std::string Zenity = "zenity";
  std::string Yad = "yad";

  std::optional<std::string> BrowseForFolder(const TFolderBrowseRequest& request) const;
  bool ChooseColor(TColorRequest& request) const;
  std::optional<std::string> OpenFile(const TOpenFileRequest& request) const;
  bool ChooseFont(TFontRequest& request) const;
};

namespace detail {
// Whether a helper dialog is open: our forms then take no input from the display.
bool HelperDialogOpen();
}  // namespace detail

}  // namespace vcl
