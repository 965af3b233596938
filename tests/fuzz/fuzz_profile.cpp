// The profile reader: any bytes load or fail without throwing, every look-up
// answers, a key written into the file reads back from the bytes saved,
// whatever the file's line ends, and a value holding a line end or a NUL is
// refused.
#include "fuzz_input.h"
#include "profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vqfuzz::WriteInput(data, size, "a.ini");
  vq::Profile p;
  if (!p.Load(path)) return 0;
  (void)p.GetString("PICTURES", "PicRef", "not found");
  (void)p.GetInt("PARAMETERS", "LpatMin", 9);
  (void)p.Find("OUTLINES", "Number");
  const std::size_t before = p.Lines().size();
  p.Set("PATH", "LastDir", "/x y");
  p.Set("NEWSECTION", "Key", "v");
  vqfuzz::Check(p.GetString("PATH", "LastDir", "") == "/x y");
  vqfuzz::Check(p.Lines().size() <= before + 4);
  const std::string text = p.Text();
  // A line end in a value is refused, whatever the file, and changes nothing.
  vqfuzz::Check(!p.Set("PATH", "LastDir", "x\r\n[NEWSECTION]\r\nKey=w") && p.Text() == text);
  // So is a NUL, which would cut the line short for a reader of C strings.
  vqfuzz::Check(!p.Set("PATH", "LastDir", std::string("x\0y", 3)) && p.Text() == text);
  const std::string saved =
      vqfuzz::WriteInput(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "saved.ini");
  vq::Profile q;
  vqfuzz::Check(q.Load(saved));
  vqfuzz::Check(q.GetString("PATH", "LastDir", "") == "/x y");
  vqfuzz::Check(q.GetString("NEWSECTION", "Key", "") == "v");
  vqfuzz::Check(q.GetString("PICTURES", "PicRef", "not found") == p.GetString("PICTURES", "PicRef", "not found"));
  return 0;
}
