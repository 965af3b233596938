// dazeve: the batch engine. Arguments: the jobs folder and the start folder.
// With DAZEVE_AUTO_ANSWER set (unattended runs), every message box is
// answered OK at once and the log is echoed to standard output.
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "dialog_service.h"
#include "form1.h"
#include "text_file.h"

int main(int argc, char** argv) {
  // A write beyond the file-size limit fails like one to a full disk
  // (reported, the old file kept) instead of ending the program.
  vq::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName("dazeve");
  std::vector<std::string> args;
  for (int i = 1; i < argc && i <= 2; ++i) args.emplace_back(argv[i]);

  std::unique_ptr<vq::ScriptedDialogService> autoAnswer;
  const char* auto_env = std::getenv("DAZEVE_AUTO_ANSWER");
  const bool unattended = auto_env != nullptr && *auto_env != '\0' && std::string(auto_env) != "0";
  if (unattended) {
    autoAnswer = std::make_unique<vq::ScriptedDialogService>();
    vq::SetDialogService(autoAnswer.get());
  }
  // The engine's messages stop the run until answered, while the workbench
  // may be in front: they open above every window.
  vq::KeepDialogsAboveAllWindows(true);
  dz::Form1 window(args);
  window.echoLog = unattended;
  window.ShowCentred();
  int rc = app.exec();
  vq::SetDialogService(nullptr);
  return rc;
}
