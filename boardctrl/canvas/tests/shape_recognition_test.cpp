#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/point_f_list.h"
#include "boardctrl/canvas/shape_recognition.h"
#include "boardctrl/model/shape_point_list.h"
#include "platform/core_testing/test_folder.h"
#include "platform/shared_library.h"

namespace boardctrl {
namespace {

namespace fs = std::filesystem;

// The fake library's test setters, reached through the file the loader took.
struct FakeRecogniser {
  explicit FakeRecogniser(const fs::path& file) : lib(platform::SharedLibrary::load(file.string())) {
    EXPECT_TRUE(lib.loaded()) << lib.error();
    set = lib.function<decltype(set)>("FakeRecogniserSet");
    lastInput = lib.function<decltype(lastInput)>("FakeRecogniserLastInput");
    outputWasZero = lib.function<decltype(outputWasZero)>("FakeRecogniserOutputWasZero");
    answerByte = lib.function<decltype(answerByte)>("FakeRecogniserAnswerByte");
  }
  // Mode 0: the cells as the answer's output, answering `answer`.
  void Answer(bool answer, std::vector<std::int32_t> cells) {
    set(0, answer, cells.data(), static_cast<int>(cells.size()));
  }
  void FillWholeBuffer() { set(1, true, nullptr, 0); }
  void Throw() { set(2, false, nullptr, 0); }
  std::vector<std::int32_t> LastInput() {
    std::vector<std::int32_t> cells(lastInput(nullptr, 0));
    lastInput(cells.data(), static_cast<int>(cells.size()));
    return cells;
  }

  platform::SharedLibrary lib;
  void (*set)(int mode, bool answer, const std::int32_t* cells, int count) = nullptr;
  int (*lastInput)(std::int32_t* cells, int capacity) = nullptr;
  bool (*outputWasZero)() = nullptr;
  void (*answerByte)(int byte) = nullptr;
};

class ShapeRecognition : public ::testing::Test {
 protected:
  ShapeRecognition() { env_.set("CT_EXE_DIR", folder_.path().string()); }
  ~ShapeRecognition() override { TRecongenitio::FreeInstance(); }

  fs::path LibraryFile() const { return folder_ / TRecongenitio::kLibraryName; }
  // Puts a build of the fake in the program folder as a new file (as an installer would), so
  // the loader never meets a changed file it has mapped.
  void Install(const char* build) {
    const fs::path staged = folder_ / "staged.so";
    fs::copy_file(build, staged, fs::copy_options::overwrite_existing);
    fs::rename(staged, LibraryFile());
  }

  static std::unique_ptr<zorv::TZorvPointFList> Stroke(std::vector<zorv::PointF> points) {
    auto list = std::make_unique<zorv::TZorvPointFList>();
    for (zorv::PointF p : points) list->AddPoint(p);
    return list;
  }
  static std::vector<zorv::PointF> Points(const zorv::TZorvPointFList& list) { return list.GetPointArray(); }

  TRecongenitio& Recogniser() { return TRecongenitio::Instance(); }

  platform::testing::TestFolder folder_{"recognition"};
  platform::testing::ScopedEnv env_;
};

TEST_F(ShapeRecognition, OnePointGoesOutRoundedAndEndedIntoAZeroedBufferOf1003Cells) {
  Install(CT_FAKE_RECOGNISER);
  FakeRecogniser fake(LibraryFile());
  fake.FillWholeBuffer();
  TShapePointList shape;
  ASSERT_TRUE(Recogniser().Recognise(*Stroke({{2.5f, 3.5f}}), shape));
  EXPECT_EQ(fake.LastInput(), (std::vector<std::int32_t>{2, 4, -1}));  // halves to even
  EXPECT_TRUE(fake.outputWasZero());
  // The fake filled all 1003 cells with 0, 1, 2, ... and no -1: the 501 whole pairs are read
  // and the last, lone cell is not (nor anything past it).
  ASSERT_EQ(shape.Count(), 501);
  EXPECT_EQ(shape.GetPointAt(0), (zorv::PointF{0, 1}));
  EXPECT_EQ(shape.GetPointAt(500), (zorv::PointF{1000, 1001}));
}

TEST_F(ShapeRecognition, AnAnswerReplacesNothingAndAppendsTheShapeUpToItsEndMark) {
  Install(CT_FAKE_RECOGNISER);
  FakeRecogniser fake(LibraryFile());
  const auto stroke = Stroke({{10.4f, 20.6f}, {30, 40}, {-5.5f, 1e12f}});

  fake.Answer(true, {100, 200, 300, 400, -1, 7, 7});
  TShapePointList shape;
  shape.AddXY(1, 1);
  shape.SetClosedFigure(true);
  ASSERT_TRUE(Recogniser().Recognise(*stroke, shape));
  EXPECT_EQ(fake.LastInput(), (std::vector<std::int32_t>{10, 21, 30, 40, -6, INT32_MAX, -1}));
  EXPECT_EQ(Points(shape), (std::vector<zorv::PointF>{{1, 1}, {100, 200}, {300, 400}}));
  EXPECT_TRUE(shape.ClosedFigure());

  fake.Answer(true, {-1, 5, 5});
  TShapePointList empty;
  EXPECT_TRUE(Recogniser().Recognise(*stroke, empty));
  EXPECT_EQ(empty.Count(), 0);

  fake.Answer(false, {100, 200, -1});
  TShapePointList refused;
  EXPECT_FALSE(Recogniser().Recognise(*stroke, refused));
  EXPECT_EQ(refused.Count(), 0);

  fake.Throw();
  EXPECT_FALSE(Recogniser().Recognise(*stroke, refused));
  EXPECT_EQ(refused.Count(), 0);
  EXPECT_TRUE(Recogniser().IsAvailable());  // a throwing call leaves the library bound
}

TEST_F(ShapeRecognition, AnyNonZeroAnswerByteIsTrue) {
  Install(CT_FAKE_RECOGNISER);
  FakeRecogniser fake(LibraryFile());
  const auto stroke = Stroke({{1, 2}});
  fake.Answer(false, {5, 6, -1});
  for (int byte : {1, 2, 0x80, 0xFF}) {
    SCOPED_TRACE(byte);
    fake.answerByte(byte);
    TShapePointList shape;
    EXPECT_TRUE(Recogniser().Recognise(*stroke, shape));
    EXPECT_EQ(Points(shape), (std::vector<zorv::PointF>{{5, 6}}));
  }
  fake.answerByte(0);
  TShapePointList shape;
  EXPECT_FALSE(Recogniser().Recognise(*stroke, shape));
  EXPECT_EQ(shape.Count(), 0);
}

TEST_F(ShapeRecognition, AMissingLibraryOrEntryPointIsLookedForAgainAtTheNextCall) {
  const auto stroke = Stroke({{1, 2}, {3, 4}});
  TShapePointList shape;
  EXPECT_FALSE(Recogniser().IsAvailable());
  EXPECT_FALSE(Recogniser().Recognise(*stroke, shape));

  Install(CT_FAKE_RECOGNISER_NO_ENTRY);
  EXPECT_FALSE(Recogniser().IsAvailable());
  EXPECT_FALSE(Recogniser().Recognise(*stroke, shape));
  EXPECT_EQ(shape.Count(), 0);

  Install(CT_FAKE_RECOGNISER);
  FakeRecogniser fake(LibraryFile());
  fake.Answer(true, {5, 6, -1});
  EXPECT_TRUE(Recogniser().IsAvailable());
  EXPECT_TRUE(Recogniser().Recognise(*stroke, shape));
  EXPECT_EQ(Points(shape), (std::vector<zorv::PointF>{{5, 6}}));
}

TEST_F(ShapeRecognition, OnlyTheProgramFolderIsSearched) {
  // A library in the working folder is never taken.
  platform::testing::TestFolder elsewhere("recognition-elsewhere");
  fs::copy_file(CT_FAKE_RECOGNISER, elsewhere / TRecongenitio::kLibraryName);
  const fs::path cwd = fs::current_path();
  fs::current_path(elsewhere.path());
  EXPECT_FALSE(Recogniser().IsAvailable());
  fs::current_path(cwd);
}

TEST(ShapeRecognitionAnswer, PairsStopAtTheEndMarkOrWhenNoWholePairRemains) {
  const std::vector<std::int32_t> odd = {1, 2, 3, 4, 5};
  TShapePointList shape;
  ReadRecognisedPoints(odd, shape);
  EXPECT_EQ(shape.Count(), 2);
  shape.Clear();
  ReadRecognisedPoints(std::vector<std::int32_t>{1, -1, -1, 4}, shape);  // -1 only ends as an x
  EXPECT_EQ(shape.GetPointArray(), (std::vector<zorv::PointF>{{1, -1}}));
  EXPECT_EQ(RecogniserInput({}), (std::vector<std::int32_t>{-1}));
}

}  // namespace
}  // namespace boardctrl
