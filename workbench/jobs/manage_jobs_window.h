// The job queue "Manage Jobs": data and sequence files are queued in a tree,
// ordered by dropping one job onto another, thrown away by dropping them
// onto the trash, opened in the text editor with the right mouse button, and
// handed to the engine: "Click to continue ..." writes the job list entre.dat
// into the jobs folder and starts the engine on it. The window closes once the
// engine runs; when it cannot be started the queue stays for another try.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

namespace vq {
class KeyedTree;
}

namespace vq::wb {

class ManageJobs : public QWidget {
  Q_OBJECT

 public:
  explicit ManageJobs(QWidget* parent = nullptr);
  ~ManageJobs() override;

  // The tree's node click: adds files when the node is "Root" or "Seq".
  void AddJobFiles(const QString& key);
  // Exchanges text, tag and icon of two nodes; keys, places and children stay.
  void SwapNode(const QString& first, const QString& second);
  // "Click to continue ...": writes the job list and starts the engine named
  // by the configuration file's ExePath as it is now.
  void RunJobQueue();

  // The job-list entries the queue would write now, in order.
  QStringList JobEntries() const;

  KeyedTree* Tree1 = nullptr;
  QLabel* FlashInfo = nullptr;
  QPushButton* Command1 = nullptr;
  QTimer* Timer1 = nullptr;
  QLabel* LegendIcon[2] = {nullptr, nullptr};
  QLabel* LegendText[2] = {nullptr, nullptr};

  int NodeCounter = 0;
  QString DragNode, DropNode;
  int16_t InDrag = 0;

  // The window's own size; it is made smaller when the main window's client
  // area is.
  QSize sizeHint() const override;

  static constexpr const char* kSortHint =
      "Drag and drop picture node to sort the sequence, drop the node into the trash to delete it";

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildLayout();
  void LayoutControls();
  int ButtonWidth() const;
  void ArmContinue(bool on);
  void OnDropped(const QString& dragged, const QString& target);
  void OnRightReleased(const QString& key);
  // Queues one chosen file; false when it could not be queued (told).
  bool AddOneFile(const QString& fullPath, const QString& tag);
  bool ExpandSequence(const QString& seqKey, const QString& seqPath);
  // Whether `entry`, a data file as the job list names it, can be written
  // into a line of the list; otherwise the user is told which and why.
  bool FitsTheJobList(const std::string& entry);
  // Whether the data file at `path`, its name lower-cased as the engine
  // reads the job list, still leads to that file and to no other file of its
  // folder (lower_cased_name.h); otherwise the user is told which two files,
  // and to rename one. `sequencePath`: the sequence file that names it.
  bool LowerCaseNameKeepsItsFile(const std::string& path, const QString& sequencePath = {});
  int ResultIcon(const QString& dataFilePath) const;
  QString NextKey(const QString& prefix);
  // Tells that the engine could not be started, and why; the queue stays.
  void CannotRun(const QString& program, const QString& why);
  void CloseSoon();

  bool busy_ = false;
};

}  // namespace vq::wb
