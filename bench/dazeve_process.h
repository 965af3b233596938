// The program dazeve started as a process by the benchmarks that measure it
// from outside: offscreen, its final message answered by itself, with a
// given number of threads, its standard output (the log) handed over as it
// comes.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace bench {

// Runs `program` on `folder` (its jobs folder and its start folder) with
// `threads` threads; `onOutput` receives the process id and each piece of
// the log read. True when the program could be started and ended with exit
// code 0.
inline bool RunDazeve(const std::string& program, const std::filesystem::path& folder, int threads,
                      const std::function<void(pid_t, std::string_view)>& onOutput) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    if (v.rfind("DAZEVE_THREADS=", 0) == 0 || v.rfind("DAZEVE_AUTO_ANSWER=", 0) == 0 ||
        v.rfind("QT_QPA_PLATFORM=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("DAZEVE_THREADS=" + std::to_string(threads));
  env.push_back("DAZEVE_AUTO_ANSWER=1");
  env.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string path = program, dir = folder.string();
  char* argv[] = {path.data(), dir.data(), dir.data(), nullptr};

  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      onOutput(pid, std::string_view(buffer, static_cast<std::size_t>(n)));
    else if (errno != EINTR)
      break;
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
