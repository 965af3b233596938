// The gauge table through the control's dispatch entry point.
#include <string>
#include <vector>

#include "gauge_fixture.h"

namespace gauge_test {
namespace {

using Dispatch = GaugeHost;

Value I(int v) { return Value::MakeInt32(v); }
Value R(double v) { return Value::MakeReal(v); }
Value T(const std::string& s) { return Value::MakeText(s); }

TEST_F(Dispatch, AddRoundsCoordinatesHalvesToEvenAndAvoidsZeroLength) {
  Value r;
  ASSERT_EQ(ctrl->Invoke(J::kAdd, J::Method,
                         {I(pic->hDC()), I(0), R(10.5), R(11.5), R(2.5), R(-0.5)}, &r), 0);
  EXPECT_EQ(r.kind, J::ValueKind::Int16);
  EXPECT_EQ(r.integer, 1);
  EXPECT_EQ(ctrl->GetInt(J::kXdep, 1), 10);
  EXPECT_EQ(ctrl->GetInt(J::kYdep, 1), 12);
  EXPECT_EQ(ctrl->GetInt(J::kXarr, 1), 2);
  EXPECT_EQ(ctrl->GetInt(J::kYarr, 1), 0);

  // Start and end equal: the end moves 15 units along x.
  const int i = Add(0, 10, 20, 10, 20);
  EXPECT_EQ(ctrl->GetInt(J::kXarr, i), 25);
  EXPECT_EQ(ctrl->GetInt(J::kYarr, i), 20);
  // Equal only after rounding.
  const int k = Add(0, 10.4, 20, 9.6, 20.2);
  EXPECT_EQ(ctrl->GetInt(J::kXarr, k), 25);
  // Add draws nothing and raises no event.
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(CountNot(pic->image(), pic->backColor()), 0);
}

TEST_F(Dispatch, AddTypesAndNames) {
  struct Case {
    Value type;
    const char* name;  // nullptr: not given
    int16_t storedType;
    std::string expectedPrefix;  // default name prefix, or the whole name
    bool defaultName;
  };
  const std::string n29(29, 'a'), n30(30, 'b');
  const Case cases[] = {
      {I(0), nullptr, 0, "J", true},
      {I(1), nullptr, 1, "R", true},
      {I(2), nullptr, 2, "D", true},
      {I(5), nullptr, 0, "J", true},
      {R(1.5), nullptr, 0, "J", true},      // not exactly a kind
      {T("2"), nullptr, 2, "D", true},      // compared as a number
      {T("rosette"), nullptr, 0, "J", true},
      {I(0), "", 0, "J", true},
      {I(1), n29.c_str(), 1, n29, false},
      {I(1), n30.c_str(), 1, "R", true},
      {I(0), "  blanks kept ", 0, "  blanks kept ", false},
      {I(0), "Jauge \xC3\xA9tir\xC3\xA9" "e", 0, "Jauge \xC3\xA9tir\xC3\xA9" "e", false},
  };
  for (const Case& c : cases) {
    std::vector<Value> args = {I(pic->hDC()), c.type, I(1), I(2), I(30), I(40)};
    if (c.name) args.push_back(T(c.name));
    Value r;
    ASSERT_EQ(ctrl->Invoke(J::kAdd, J::Method, args, &r), 0);
    const int i = r.integer;
    SCOPED_TRACE(i);
    EXPECT_EQ(ctrl->GetInt(J::kTypeJauge, i), c.storedType);
    const std::string name = ctrl->JName(i).toStdString();
    if (c.defaultName)
      EXPECT_EQ(name, c.expectedPrefix + std::to_string(i));
    else
      EXPECT_EQ(name, c.expectedPrefix);
    EXPECT_TRUE(ctrl->Enabled(i));
    Value vis;
    ASSERT_EQ(ctrl->Get(J::kVisible, I(i), &vis), 0);
    EXPECT_EQ(vis, Value::MakeBool(true));
  }
}

TEST_F(Dispatch, AddRefusesUnconvertibleValuesWithoutChangingTheTable) {
  Add(0, 1, 1, 50, 50);
  Value r;
  EXPECT_EQ(ctrl->Invoke(J::kAdd, J::Method, {I(pic->hDC()), I(0), T("abc"), I(0), I(1), I(1)}, &r),
            J::kTypeMismatch);
  EXPECT_EQ(ctrl->Invoke(J::kAdd, J::Method, {I(pic->hDC()), I(0), R(3e9), I(0), I(1), I(1)}, &r), J::kOverflow);
  EXPECT_EQ(ctrl->Invoke(J::kAdd, J::Method, {I(pic->hDC()), I(0), I(0), I(1), I(1)}, &r),
            J::kArgumentNotOptional);
  EXPECT_EQ(ctrl->NbJauge(), 1);
}

TEST_F(Dispatch, FullTableOverwritesSlot256) {
  for (int k = 1; k <= 256; ++k) ASSERT_EQ(Add(0, k, 0, k, 100), k);
  EXPECT_EQ(ctrl->NbJauge(), 256);
  ASSERT_EQ(ctrl->Put(J::kTagBox, I(256), I(77)), 0);
  ASSERT_EQ(PutEnabled(256, false), 0);
  const int i = Add(2, 5, 6, 7, 8);
  EXPECT_EQ(i, 256);
  EXPECT_EQ(ctrl->NbJauge(), 256);
  EXPECT_EQ(ctrl->GetInt(J::kXdep, 256), 5);
  EXPECT_EQ(ctrl->GetInt(J::kTypeJauge, 256), 2);
  EXPECT_EQ(ctrl->JName(256), "D256");
  EXPECT_TRUE(ctrl->Enabled(256));
  EXPECT_EQ(ctrl->GetInt(J::kTagBox, 256), 77);  // fields Add does not write are kept
  EXPECT_EQ(ctrl->GetInt(J::kXdep, 255), 255);
}

TEST_F(Dispatch, IndexRules) {
  Add(0, 1, 2, 3, 4);
  Add(0, 11, 12, 13, 14);
  Add(0, 21, 22, 23, 24);
  struct Case {
    Value index;
    int32_t error;
    bool empty;    // result is the empty value
    int xdep;      // otherwise Xdep of the slot read
  };
  const Case cases[] = {
      {I(1), 0, false, 1},
      {R(2.5), 0, false, 11},   // halves to even
      {R(1.5), 0, false, 11},
      {R(3.4), 0, true, 0},     // beyond the count before rounding
      {I(4), 0, true, 0},
      {T("2"), 0, false, 11},
      {T(" 3 "), 0, false, 21},
      {T("abc"), J::kTypeMismatch, true, 0},
      {I(0), 0, false, 0},      // slot 0, never filled by Add
      {I(-1), J::kSubscriptOutOfRange, true, 0},
      {R(-0.4), 0, false, 0},
      {R(-0.6), J::kSubscriptOutOfRange, true, 0},
      {R(std::nan("")), J::kOverflow, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.index.kind) << " " << c.index.integer << " "
                                    << c.index.real << " " << c.index.text);
    Value r = I(12345);
    EXPECT_EQ(ctrl->Get(J::kXdep, c.index, &r), c.error);
    if (c.empty)
      EXPECT_TRUE(r.IsEmpty());
    else
      EXPECT_EQ(r, Value::MakeInt32(c.xdep));
  }
  // Beyond the count: writes are ignored, Enabled reads False.
  EXPECT_EQ(ctrl->Put(J::kXarr, I(4), I(99)), 0);
  EXPECT_EQ(ctrl->Put(J::kEnabled, I(4), Value::MakeBool(true)), 0);
  Value e;
  ASSERT_EQ(ctrl->Get(J::kEnabled, I(4), &e), 0);
  EXPECT_EQ(e, Value::MakeBool(false));
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(ctrl->Put(J::kXarr, I(-1), I(99)), J::kSubscriptOutOfRange);
  // Slot 0 holds an empty name and False flags.
  EXPECT_EQ(ctrl->JName(0), "");
  EXPECT_FALSE(ctrl->Enabled(0));
}

TEST_F(Dispatch, EveryFieldReadsBackWhatWasWritten) {
  Add(0, 0, 0, 100, 0);
  struct Case {
    int32_t id;
    Value written;
    Value read;
  };
  const Case cases[] = {
      {J::kXarr, R(12.5), I(12)},
      {J::kYarr, T("-7"), I(-7)},
      {J::kXdep, I(-2147483647 - 1), I(-2147483647 - 1)},
      {J::kYdep, Value::MakeBool(true), I(-1)},
      {J::kTagBox, I(424242), I(424242)},
      {J::kTypeJauge, I(7), Value::MakeInt16(7)},  // any 16-bit value is kept
      {J::kJName, T(std::string(80, 'n')), T(std::string(80, 'n'))},  // no length limit
      {J::kJName, R(1.5), T("1.5")},
      {J::kVisible, I(0), Value::MakeBool(false)},
      {J::kVisible, T("True"), Value::MakeBool(true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id));
    ASSERT_EQ(ctrl->Put(c.id, I(1), c.written), 0);
    Value r;
    ASSERT_EQ(ctrl->Get(c.id, I(1), &r), 0);
    EXPECT_EQ(r, c.read);
  }
  EXPECT_EQ(paints, 0);  // none of these writes clears the picture
}

TEST_F(Dispatch, ConversionFailuresLeaveTheSlotUnchanged) {
  Add(0, 0, 0, 100, 0);
  struct Case {
    int32_t id;
    Value written;
    int32_t error;
  };
  const Case cases[] = {
      {J::kXarr, T("abc"), J::kTypeMismatch},
      {J::kXarr, R(3e9), J::kOverflow},
      {J::kXarr, R(2147483647.5), J::kOverflow},
      {J::kTypeJauge, I(40000), J::kOverflow},
      {J::kVisible, T("maybe"), J::kTypeMismatch},
      {J::kP1D1, T(""), J::kTypeMismatch},
      {J::kP1D1, R(std::numeric_limits<double>::infinity()), J::kOverflow},
      {J::kP1D1, R(std::nan("")), J::kOverflow},
      {J::kEnabled, T("x"), J::kTypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id));
    EXPECT_EQ(ctrl->Put(c.id, I(1), c.written), c.error);
  }
  EXPECT_EQ(ctrl->GetInt(J::kXarr, 1), 100);
  EXPECT_EQ(ctrl->GetInt(J::kTypeJauge, 1), 0);
  EXPECT_TRUE(ctrl->Enabled(1));
  EXPECT_EQ(paints, 0);
  // A displacement that was refused does not reach the strains.
  ASSERT_EQ(ctrl->Calculate(), 0);
  EXPECT_DOUBLE_EQ(ctrl->GetReal(J::kEpsi11, 1), 0.0);
}

TEST_F(Dispatch, MembersAnswerOnlyTheirKindOfCall) {
  Add(0, 0, 0, 100, 0);
  Value r;
  // Displacements are write-only, results and the count read-only.
  EXPECT_EQ(ctrl->Get(J::kP3D1, I(1), &r), J::kMemberNotFound);
  EXPECT_EQ(ctrl->Put(J::kEpsi11, I(1), R(1)), J::kMemberNotFound);
  EXPECT_EQ(ctrl->Invoke(J::kNbJauge, J::PropertyPut, {I(3)}), J::kMemberNotFound);
  EXPECT_EQ(ctrl->Invoke(J::kCalculate, J::PropertyGet, {}), J::kMemberNotFound);
  EXPECT_EQ(ctrl->Invoke(0x12345678, J::Method, {}), J::kMemberNotFound);
  // A read may come as a method call with the read flag.
  ASSERT_EQ(ctrl->Invoke(J::kNbJauge, J::Method | J::PropertyGet, {}, &r), 0);
  EXPECT_EQ(r, Value::MakeInt16(1));
  // Every result member reads a 64-bit real.
  for (int32_t id : {J::kEpsi11, J::kEpsi12, J::kEpsi22, J::kE1, J::kE2, J::kRot, J::kLamda, J::kLini}) {
    ASSERT_EQ(ctrl->Get(id, I(1), &r), 0);
    EXPECT_EQ(r.kind, J::ValueKind::Real) << id;
  }
}

TEST_F(Dispatch, IniFinIsWrittenAndReadWithoutIndex) {
  Value r;
  ASSERT_EQ(ctrl->Invoke(J::kIniFin, J::PropertyGet, {}, &r), 0);
  EXPECT_EQ(r, Value::MakeBool(true));
  ASSERT_EQ(ctrl->SetIniFin(false), 0);
  ASSERT_EQ(ctrl->Invoke(J::kIniFin, J::PropertyGet, {}, &r), 0);
  EXPECT_EQ(r, Value::MakeBool(false));
  EXPECT_EQ(ctrl->Invoke(J::kIniFin, J::PropertyPut, {T("no")}), J::kTypeMismatch);
}

TEST_F(Dispatch, EnabledWriteClearsThePictureAndRaisesOneJPaint) {
  Add(0, 10, 10, 100, 10);
  pic->box(0, 0, 20, 20, Qt::red, true);
  ASSERT_EQ(ctrl->Put(J::kVisible, I(1), Value::MakeBool(false)), 0);
  EXPECT_EQ(paints, 0);
  EXPECT_GT(Count(pic->image(), Qt::red), 0);  // Visible does not clear

  ASSERT_EQ(PutEnabled(1, false), 0);
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(clearedAtPaint);
  EXPECT_FALSE(ctrl->Enabled(1));
  ASSERT_EQ(PutEnabled(1, true), 0);  // a deleted gauge comes back
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(ctrl->Enabled(1));
}

TEST_F(Dispatch, DeleteJaugeKeepsTheSlotCountedAndRaisesOneJPaint) {
  for (int k = 0; k < 5; ++k) Add(0, 10 * k, 0, 10 * k, 50);
  pic->box(0, 0, 20, 20, Qt::red, true);
  // The host's redraw runs inside the member, before it returns.
  bool redrawnInside = false, returned = false;
  onPaint = [&] {
    redrawnInside = !returned;
    EXPECT_EQ(ctrl->AfficheTout(pic->hDC()), 0);
  };
  ASSERT_EQ(ctrl->DeleteJauge(3), 0);
  returned = true;
  EXPECT_TRUE(redrawnInside);
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(clearedAtPaint);
  EXPECT_EQ(ctrl->NbJauge(), 5);
  EXPECT_FALSE(ctrl->Enabled(3));
  EXPECT_EQ(ctrl->GetInt(J::kXdep, 3), 20);  // fields kept
  EXPECT_EQ(Add(0, 1, 1, 9, 9), 6);

  // Not compared with the count; outside 0..256 it fails.
  EXPECT_EQ(ctrl->DeleteJauge(200), 0);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(ctrl->DeleteJauge(257), J::kSubscriptOutOfRange);
  EXPECT_EQ(ctrl->DeleteJauge(-1), J::kSubscriptOutOfRange);
  EXPECT_EQ(paints, 2);
}

TEST_F(Dispatch, DeleteAllEmptiesTheCountAndRaisesOneJPaint) {
  for (int k = 0; k < 3; ++k) Add(1, 10 * k, 0, 10 * k + 40, 50);
  pic->box(0, 0, 20, 20, Qt::red, true);
  ASSERT_EQ(ctrl->DeleteAll(), 0);
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(clearedAtPaint);
  EXPECT_EQ(ctrl->NbJauge(), 0);
  Value e;
  ASSERT_EQ(ctrl->Get(J::kEnabled, I(0), &e), 0);
  EXPECT_EQ(e, Value::MakeBool(false));
  EXPECT_EQ(Add(0, 5, 5, 60, 5), 1);
  EXPECT_TRUE(ctrl->Enabled(1));
  EXPECT_FALSE(ctrl->Enabled(2));  // beyond the count again
}

TEST_F(Dispatch, AHandleOfNoHostPictureBindsNothing) {
  // A picture elsewhere in the process is not a picture of this host.
  PictureBox stranger;
  stranger.setSurfaceSize(50, 50);
  stranger.cls();
  stranger.box(0, 0, 10, 10, Qt::red, true);
  int index = 0;
  ASSERT_EQ(ctrl->Add(stranger.hDC(), 0, 0, 0, 20, 20, nullptr, &index), 0);
  EXPECT_EQ(index, 1);
  // The table changes; clearing and drawing fail with 91, no event, and
  // nothing is drawn on the other picture.
  EXPECT_EQ(PutEnabled(1, false), J::kObjectNotSet);
  EXPECT_FALSE(ctrl->Enabled(1));
  EXPECT_EQ(PutEnabled(1, true), J::kObjectNotSet);
  EXPECT_EQ(ctrl->AfficheTout(stranger.hDC()), J::kObjectNotSet);
  EXPECT_EQ(ctrl->DeleteJauge(1), J::kObjectNotSet);
  EXPECT_EQ(ctrl->DeleteAll(), J::kObjectNotSet);
  EXPECT_EQ(ctrl->NbJauge(), 0);
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(Count(stranger.image(), Qt::red), 121);
  // The next Add with the right handle binds again.
  Add(0, 0, 0, 20, 20);
  EXPECT_EQ(ctrl->DeleteAll(), 0);
  EXPECT_EQ(paints, 1);
}

TEST_F(Dispatch, AddBindsThePictureWithTheHandleAmongSeveral) {
  auto* second = new PictureBox(form.get());
  second->setSurfaceSize(100, 100);
  second->cls();
  int index = 0;
  ASSERT_EQ(ctrl->Add(second->hDC(), 0, 0, 0, 50, 50, nullptr, &index), 0);
  second->box(0, 0, 10, 10, Qt::red, true);
  pic->box(0, 0, 10, 10, Qt::red, true);
  ASSERT_EQ(ctrl->DeleteAll(), 0);
  EXPECT_EQ(Count(second->image(), Qt::red), 0);  // the bound picture was cleared
  EXPECT_EQ(Count(pic->image(), Qt::red), 121);   // the other one was not
  // A bound picture that is destroyed is no longer reached.
  Add(0, 0, 0, 50, 50);
  ASSERT_EQ(ctrl->Add(second->hDC(), 0, 0, 0, 50, 50, nullptr, &index), 0);
  delete second;
  EXPECT_EQ(ctrl->DeleteAll(), J::kObjectNotSet);
}

TEST_F(Dispatch, CreatingAnotherInstanceEmptiesTheSharedTable) {
  Add(0, 0, 0, 10, 10);
  Add(0, 0, 0, 10, 10);
  ASSERT_EQ(ctrl->SetIniFin(false), 0);
  QWidget otherForm;
  std::string error;
  auto second = JaugeControl::Create(&otherForm, &error, RegistryFile());
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(ctrl->NbJauge(), 0);
  Value r;
  ASSERT_EQ(ctrl->Invoke(J::kIniFin, J::PropertyGet, {}, &r), 0);
  EXPECT_EQ(r, Value::MakeBool(true));
  // One table: a gauge added through one instance is seen by the other.
  EXPECT_EQ(Add(0, 1, 2, 3, 4), 1);
  EXPECT_EQ(second->NbJauge(), 1);
  EXPECT_EQ(second->GetInt(J::kXarr, 1), 3);
  // Old slot contents stay until Add overwrites them.
  EXPECT_EQ(second->GetInt(J::kXdep, 2), 0);  // beyond the count: empty
}

TEST_F(Dispatch, ControlFaceIsASmallHiddenSquare) {
  QWidget* w = ctrl->widget();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), form.get());
  form->show();
  EXPECT_FALSE(w->isVisible());  // does not cover the form's pictures
  w->resize(200, 10);
  EXPECT_EQ(w->size(), QSize(36, 36));
  w->show();
  const QImage face = w->grab().toImage();
  EXPECT_TRUE(face.save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/gauge_control_face.png")));
  EXPECT_GT(CountNot(face, Qt::white), 50);  // the icon
}

TEST_F(Dispatch, AWrapperWhoseFormIsGoneReportsObjectNotSet) {
  form.reset();  // takes the picture and the control's widget with it
  pic = nullptr;
  EXPECT_EQ(ctrl->widget(), nullptr);
  EXPECT_EQ(ctrl->Calculate(), J::kObjectNotSet);
  EXPECT_EQ(ctrl->NbJauge(), 0);
}

TEST(Registry, FindsTheRegisteredLibraryAndReportsWhatIsMissing) {
  std::string error;
  const std::string lib = J::FindRegisteredLibrary("Jauges.JaugeCtrl", RegistryFile(), &error);
  EXPECT_EQ(lib, VQ_BIN_DIR "/libjauge.so");
  error.clear();
  EXPECT_EQ(J::FindRegisteredLibrary("Other.Ctrl", RegistryFile(), &error), "");
  EXPECT_NE(error.find("not registered"), std::string::npos);
  error.clear();
  EXPECT_EQ(J::FindRegisteredLibrary("Jauges.JaugeCtrl", VQ_TEST_OUTPUT_DIR "/no-such-registry.ini", &error), "");
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
  EXPECT_EQ(J::LoadJaugeLibrary(VQ_TEST_OUTPUT_DIR "/no-such-registry.ini", &error), nullptr);
}

}  // namespace
}  // namespace gauge_test
