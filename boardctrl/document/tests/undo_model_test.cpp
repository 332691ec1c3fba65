// A model of the undo chain run against the document: seeded random edits of every kind the
// document records (strokes, moves, turns, stretches, groups, deletes, locks, alpha, pages,
// the object eraser), undos, redos, play-mode saves and reloads, and edits the overlay makes
// without undo. The model keeps the pages as they were at every Position: an undo or redo must
// bring them back exactly (to a hundredth of a unit once turns and stretches, which round,
// are among the edits), a saved file must open again as the same document and save the same
// bytes, and undoing to the start and redoing to the end must pass every state again.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <regex>

#include "base/line_f.h"
#include "document_fixture.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

class UndoModel : public testing::DocumentTest {
 protected:
  // The pages and the current page: what a record takes back. Once turns and stretches are
  // among the edits, the point lists (stored as binary) are written out as numbers instead,
  // which FirstDifferenceNear compares to a hundredth.
  std::string State() {
    std::string pages = Snap().pages;
    if (rounding_) {
      static const std::regex binary(">[A-Za-z0-9+/=\\s]{16,}</");
      pages = std::regex_replace(pages, binary, "></");
      for (int p = 0; p < Doc().GetPageCount(); ++p) AddPoints(*Doc().PageList()->GetPage(p)->Conts(), pages);
    }
    return pages + "@" + std::to_string(Doc().GetPageIndex());
  }
  static void AddPoints(const TContainerList& conts, std::string& text) {
    for (int i = 0; i < conts.Count(); ++i) {
      const TContainer& container = *conts.GetCont(i);
      text += "\n" + container.Prop()->GUID + ":";
      if (const TBaseMeta* meta = container.Meta())
        for (int k = 0; k < meta->PaintPoints()->Count(); ++k) {
          const zorv::TZorvPointF& point = *meta->PaintPoints()->GetItems(k);
          text += " " + std::to_string(point.GetX()) + " " + std::to_string(point.GetY());
        }
      AddPoints(*container.ChildConts(), text);
    }
  }

  // Whole units while the model compares states: moves then add and take back exactly.
  float Coord(float low, float high) {
    const float value = std::uniform_real_distribution<float>(low, high)(random_);
    return tainted_ ? value : std::round(value);
  }
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  // A few of the current page's containers, selected.
  void SelectSome() {
    TContainerList& page = Conts();
    TSelectContList& selection = Doc().Selection();
    selection.Clear();
    for (int i = 0; i < page.Count(); ++i)
      if (Pick(3) == 0) selection.AddCont(page.GetCont(i));
    if (selection.Count() == 0 && page.Count() > 0) selection.AddCont(page.GetCont(Pick(page.Count())));
    selection.UpdateFrame(TFrameRotation::Reset);
  }

  void Stroke() {
    SetCommandType("TNormalPenMeta");
    TRuvoDesignData& data = DesignData();
    data.CreationPoints()->Clear();
    const float x = Coord(10, 300), y = Coord(10, 300);
    for (int i = 0; i < 4; ++i) data.CreationPoints()->AddPoint({x + Coord(0, 60), y + Coord(0, 60)});
    Doc().AddMeta(data);
  }

  // One random step; answers whether it was an edit made without undo.
  bool Edit() {
    switch (Pick(withoutUndo_ ? 13 : 12)) {
      case 0:
      case 1:
        Stroke();
        return false;
      case 2: {
        SelectSome();
        const float dx = Coord(-40, 40), dy = Coord(-40, 40);
        Doc().OffsetSelection(true, dx, dy);
        Doc().OffsetSelection(false, dx, dy);
        return false;
      }
      case 3: {
        // Turns and stretches meet their undo only to the float's precision: the states are
        // compared to a hundredth then.
        if (!tainted_ && !rounding_) return false;
        SelectSome();
        if (Pick(2) == 0) {
          const gp::PointF centre{Coord(50, 250), Coord(50, 250)};
          const float angle = Coord(-2, 2);
          Doc().RotateSelection(centre, true, angle);
          Doc().RotateSelection(centre, false, angle);
        } else {
          zorv::TZorvLineF top, left;
          top.SetPointsF({0, Coord(0, 100)}, {400, 0});
          left.SetPointsF({Coord(0, 100), 0}, {0, 400});
          const float rateX = Coord(5, 20) / 10, rateY = Coord(5, 20) / 10;
          Doc().ZoomSelection(&top, &left, rateY, rateX, true);
          Doc().ZoomSelection(&top, &left, rateY, rateX, false);
        }
        return false;
      }
      case 4:
        SelectSome();
        Doc().GroupSelection();
        return false;
      case 5: {
        TContainerList& page = Conts();
        for (int i = 0; i < page.Count(); ++i)
          if (page.GetCont(i)->ChildConts()->Count() > 1) {
            Doc().Selection().Clear();
            Doc().Selection().AddCont(page.GetCont(i));
            Doc().UngroupSelection();
            break;
          }
        return false;
      }
      case 6:
        SelectSome();
        Doc().DeleteSelection();
        return false;
      case 7:
        SelectSome();
        Pick(2) == 0 ? Doc().LockSelection() : Doc().UnlockSelection();
        return false;
      case 8:
        SelectSome();
        Doc().SetSelectionAlpha(static_cast<std::uint8_t>(Pick(256)));
        return false;
      case 9:
        Doc().AddPage();
        return false;
      case 10:
        Doc().SetPageIndex(Pick(Doc().GetPageCount()));
        return false;
      case 11:
        Doc().EraseAlongSegment({Coord(0, 350), Coord(0, 350)}, {Coord(0, 350), Coord(0, 350)});
        return false;
      default: {
        // The overlay: edits without undo between recorded ones.
        TNoUndoScope noUndo(Doc());
        switch (Pick(4)) {
          case 0:
            SelectSome();
            Doc().DeleteSelection();
            break;
          case 1:
            Doc().EraseAlongSegment({Coord(0, 350), Coord(0, 350)}, {Coord(0, 350), Coord(0, 350)});
            break;
          case 2:
            for (int i = 0; i < Conts().Count(); ++i)
              if (Conts().GetCont(i)->ChildConts()->Count() > 1) {
                Doc().Selection().Clear();
                Doc().Selection().AddCont(Conts().GetCont(i));
                Doc().UngroupSelection();
                break;
              }
            break;
          default:
            Stroke();
        }
        return true;
      }
    }
  }

  // The pages at every Position (index Position + 1); none where an edit without undo made
  // them unknown.
  std::vector<std::optional<std::string>> states_;
  // An edit without undo happened: records may no longer fit and fail (as they must, before
  // changing anything); the model then only checks memory safety and reloading.
  bool tainted_ = false;
  bool withoutUndo_ = false;
  // Turns and stretches are among the recorded edits.
  bool rounding_ = false;
  std::mt19937 random_;

  // The first line where two states differ; empty when they are equal.
  static std::string FirstDifference(const std::string& got, const std::string& want) {
    if (got == want) return {};
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    const std::size_t line = got.rfind('\n', at) == std::string::npos ? 0 : got.rfind('\n', at) + 1;
    return "got \"" + got.substr(line, 160) + "\"\nwant \"" + want.substr(line, 160) + "\"";
  }

  // The same, but numbers may differ by a hundredth.
  static std::string FirstDifferenceNear(const std::string& got, const std::string& want) {
    const auto number = [](const std::string& text, std::size_t at) {
      const char c = text[at];
      return std::isdigit(static_cast<unsigned char>(c)) ||
             (c == '-' && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1])));
    };
    std::size_t i = 0, j = 0;
    while (i < got.size() && j < want.size()) {
      if (number(got, i) && number(want, j)) {
        char* gotEnd = nullptr;
        char* wantEnd = nullptr;
        const double a = std::strtod(got.c_str() + i, &gotEnd), b = std::strtod(want.c_str() + j, &wantEnd);
        if (std::abs(a - b) > 0.01) break;
        i = static_cast<std::size_t>(gotEnd - got.c_str());
        j = static_cast<std::size_t>(wantEnd - want.c_str());
      } else if (got[i] == want[j]) {
        ++i, ++j;
      } else {
        break;
      }
    }
    if (i == got.size() && j == want.size()) return {};
    return "got \"" + got.substr(i < 80 ? 0 : i - 80, 160) + "\"\nwant \"" + want.substr(j < 80 ? 0 : j - 80, 160) + "\"";
  }

  void Expect(const char* what) {
    const std::optional<std::string>& known = states_.at(static_cast<std::size_t>(Chain().Position() + 1));
    if (known && !tainted_) {
      EXPECT_EQ(rounding_ ? FirstDifferenceNear(State(), *known) : FirstDifference(State(), *known), "")
          << what << " to Position " << Chain().Position();
    }
  }

  void Step(int kind) {
    if (kind == 0 && Chain().CanUndo()) {
      try {
        Chain().Undo();
        Expect("undo");
      } catch (const platform::AssertionFailed&) {
        EXPECT_TRUE(tainted_) << "an undo failed in a document that only recorded edits";
      }
      return;
    }
    if (kind == 1 && Chain().Position() + 1 < Chain().Count()) {
      try {
        Chain().Redo();
        Expect("redo");
      } catch (const platform::AssertionFailed&) {
        EXPECT_TRUE(tainted_) << "a redo failed in a document that only recorded edits";
      }
      return;
    }
    if (kind == 2) {
      const std::string bytes = FileBytes();
      const std::string xml = Xml();
      const std::string before = State();
      const int position = Chain().Position(), count = Chain().Count();
      std::istringstream in(bytes);
      ASSERT_NO_THROW(Doc().LoadFromStream(in)) << "a saved file opens again";
      EXPECT_EQ(FirstDifference(State(), before), "");
      EXPECT_EQ(Chain().Position(), position);
      EXPECT_EQ(Chain().Count(), count);
      EXPECT_EQ(FirstDifference(Xml(), xml), "") << "the reloaded document saves the same document";
      EXPECT_TRUE(FileBytes() == bytes) << "the reloaded document saves the same file";
      return;
    }
    const int position = Chain().Position(), count = Chain().Count();
    const std::string before = State();
    const bool noUndo = Edit();
    if (Chain().Position() != position || Chain().Count() != count) {
      states_.resize(static_cast<std::size_t>(Chain().Position() + 1));
      states_.push_back(State());
    } else if (noUndo && State() != before) {
      tainted_ = true;
      states_.assign(states_.size(), std::nullopt);
      states_.at(static_cast<std::size_t>(Chain().Position() + 1)) = State();
    }
  }

  void Run(unsigned seed, int steps, bool withoutUndo, bool rounding = false) {
    random_.seed(seed);
    withoutUndo_ = withoutUndo;
    rounding_ = rounding;
    // Without undo the records may no longer fit what the overlay left: the run checks that
    // nothing reaches freed memory, that records fail only by their checks, and that every
    // saved file opens again.
    tainted_ = withoutUndo;
    Doc().FileMode = fmePlayMode;
    states_ = {State()};
    for (int i = 0; i < steps && !HasFatalFailure(); ++i) {
      Step(Pick(10));
      Clock().advance(7);
    }
    if (tainted_) return;
    // To the start and back to the end, every state on the way.
    const int end = Chain().Position();
    while (Chain().CanUndo()) Step(0);
    EXPECT_EQ(Chain().Position(), -1);
    while (Chain().Position() < end) Step(1);
  }
};

TEST_F(UndoModel, RecordedEditsUndoAndRedoThroughSavesAndReloads) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    Doc().Clear();
    Run(seed, 120, false);
  }
}

TEST_F(UndoModel, TurnsAndStretchesUndoAndRedoAmongTheOtherEdits) {
  for (unsigned seed : {21u, 22u, 23u}) {
    SCOPED_TRACE(seed);
    Doc().Clear();
    Run(seed, 120, false, true);
  }
}

TEST_F(UndoModel, EditsWithoutUndoNeverLeaveRecordsOnFreedContainers) {
  for (unsigned seed : {11u, 12u, 13u, 14u, 15u}) {
    SCOPED_TRACE(seed);
    Doc().Clear();
    Run(seed, 120, true);
  }
}

}  // namespace
}  // namespace boardctrl
