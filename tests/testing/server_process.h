// A maze-server process for one test: started on a free port of 127.0.0.1 with the store
// the test names, stopped (SIGTERM, then SIGKILL after a bound) when the test ends.
// A test that also includes the game's UI headers defines MAZE_SERVER_PROCESS_NO_CLIENT
// first and talks to the server through Net::Send: the OpenSSL headers that httplib.h
// brings declare a type named UI.
#pragma once
#ifndef MAZE_SERVER_PROCESS_NO_CLIENT
#include <httplib.h>
#endif
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

class ServerProcess {
 public:
  // Starts `program` with `args` and waits (at most 30 s) for its "listening on" line.
  ServerProcess(const std::string& program, std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[256];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    firstLine_ = line.substr(0, line.find('\n'));
    const std::string prefix = "listening on http://", tlsPrefix = "listening on https://";
    tls_ = firstLine_.rfind(tlsPrefix, 0) == 0;
    if (!tls_ && firstLine_.rfind(prefix, 0) != 0) return;
    const std::string hostPort = firstLine_.substr((tls_ ? tlsPrefix : prefix).size());
    host_ = hostPort.substr(0, hostPort.rfind(':'));
    port_ = std::stoi(hostPort.substr(hostPort.rfind(':') + 1));
  }
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool ok() const { return port_ > 0; }
  const std::string& firstLine() const { return firstLine_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }
  bool tls() const { return tls_; }  // it serves https
#ifndef MAZE_SERVER_PROCESS_NO_CLIENT
  httplib::Client Client() const {
    httplib::Client c(host_, port_);
    c.set_connection_timeout(10);
    c.set_read_timeout(10);
    return c;
  }
#endif

  // Sends `signal` and waits at most 20 s for the exit; SIGKILL after that. The exit
  // status, or 128 + the signal that ended it.
  int Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return status_;
    kill(pid_, signal);
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(pid_, &raw, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &raw, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string firstLine_, host_;
  int port_ = 0;
  bool tls_ = false;
};
