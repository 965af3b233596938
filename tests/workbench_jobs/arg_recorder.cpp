// Stands in for the engine in tests: writes the arguments it was started
// with, one per line (each line ended by LF), and its working folder, to the
// file named by the environment variable VQ_ARG_RECORD. Runs nothing else.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  const char* out = std::getenv("VQ_ARG_RECORD");
  if (!out) return 2;
  std::string tmp = std::string(out) + ".part";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 3;
  std::fprintf(f, "argc=%d\n", argc);
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) std::fprintf(f, "cwd=%s\n", cwd);
  std::fclose(f);
  return std::rename(tmp.c_str(), out) == 0 ? 0 : 4;
}
