#pragma once
// Annotation's command line as a person meets it: what `annotation --help` prints, and the
// one option the program takes, `--send`, which hands the running Annotation a hard-toolbar
// command as the sibling programs do (the only way to its settings, cover, spotlight or
// snapshot where no hard toolbar exists, e.g. from a desktop's key binding).

#include <string_view>

namespace annotation {

inline constexpr std::string_view kSendOption = "--send";

inline constexpr std::string_view kAnnotationUsage =
    "Usage: annotation [WORD...]\n"
    "       annotation --send NAME [PAGE]\n"
    "\n"
    "The screen-annotation program of the classroom tools. It runs hidden, once per user: the\n"
    "first start stays, a later start hands its words to the running one and ends.\n"
    "\n"
    "Words:\n"
    "  (none)                  start, hidden\n"
    "  BUTTON [EDGE [POINT]]   first start only: press a hard-toolbar button (the names below)\n"
    "  hctNormalPen, hctArtPen, hctEraser, hctEsc\n"
    "                          mark with the first or second pen, erase, end marking\n"
    "  ShortCut KEYS           type KEYS (send-keys notation, e.g. ^c) where the keyboard is\n"
    "  PEN TEXT WIDTH COLOUR   change pen 1 or 2 (3: the eraser) and mark with it\n"
    "Other words are not acted on (the program says so on standard error).\n"
    "\n"
    "  --send NAME [PAGE]      hand Annotation one hard-toolbar command, as the sibling\n"
    "                          programs do (with none running, this start becomes it); PAGE is\n"
    "                          the settings page of Config (0-11) or the screen edge of a long\n"
    "                          press (0 left, 1 right, 2 top, 3 bottom)\n"
    "  -h, --help              this text\n"
    "  -V, --version           the version\n"
    "\n"
    "Button names (any case; with --send also the command names, e.g. hctConfig):\n"
    "  NormalPen ArtPen OfficeSnapView Eraser Clean ZoomIn Spotlight Reveal Snapshot Config\n"
    "  ToolBox LongPressInternet LongPressFirstPen LongPressSecondPen LongPressEraser\n"
    "  LongPressSnapshot LongPressToolBox LongPressR36F1 LongPressR36F2\n"
    "\n"
    "Example: annotation --send Config 2   (the settings dialog at its third page)\n";

}  // namespace annotation
