// The database a maze-server test runs on: an SQLite file in the test's folder, or a
// throwaway PostgreSQL cluster (Debian's postgresql-15) in a folder of its own, reached by
// its Unix socket and stopped when the test ends. PostgreSQL refuses to run as root: as
// root the cluster runs as the `postgres` user the package makes.
#pragma once
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "testing/temp_dir.h"

enum class ServerDatabaseKind { Sqlite, Postgres };

inline const char* ServerDatabaseName(ServerDatabaseKind k) {
  return k == ServerDatabaseKind::Sqlite ? "sqlite" : "postgresql";
}

class ServerDatabase {
 public:
  virtual ~ServerDatabase() = default;
  virtual std::string url() const = 0;
  // Stops the database (a fault test) and starts it again.
  virtual bool Stop() { return false; }
  virtual bool Start() { return false; }

  // Null when this machine cannot run the kind.
  static std::unique_ptr<ServerDatabase> Make(ServerDatabaseKind kind, const TempDir& scratch);
};

class SqliteDatabase : public ServerDatabase {
 public:
  explicit SqliteDatabase(const TempDir& scratch) : path_(scratch / "server.db") {}
  std::string url() const override { return "sqlite:" + path_; }

 private:
  std::string path_;
};

class PostgresDatabase : public ServerDatabase {
 public:
  static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

  static std::unique_ptr<PostgresDatabase> Make() {
    if (access((std::string(kBin) + "/initdb").c_str(), X_OK) != 0) return nullptr;
    auto db = std::unique_ptr<PostgresDatabase>(new PostgresDatabase());
    if (!db->Init() || !db->Start()) return nullptr;
    return db;
  }
  ~PostgresDatabase() override {
    Stop();
    Run("rm -rf '" + dir_ + "'", false);
  }
  std::string url() const override { return "postgresql:///maze?host=" + dir_ + "&port=5432&user=postgres&connect_timeout=5"; }

  bool Stop() override { return Run(Pg("pg_ctl") + " -D '" + dir_ + "/data' -m fast -w -t 30 stop >/dev/null 2>&1"); }
  bool Start() override {
    return Run(Pg("pg_ctl") + " -D '" + dir_ + "/data' -w -t 60 -l '" + dir_ + "/log' -o \"-k '" + dir_ +
               "' -c listen_addresses='' -c fsync=on -c max_connections=200\" start >/dev/null 2>&1");
  }

 private:
  PostgresDatabase() {
    char tmpl[] = "/tmp/maze-pg-XXXXXX";
    if (mkdtemp(tmpl) != nullptr) dir_ = tmpl;
    chmod(dir_.c_str(), 0755);
    asRoot_ = geteuid() == 0;
    if (asRoot_) Run("chown postgres:postgres '" + dir_ + "'", false);
  }
  bool Init() {
    return !dir_.empty() &&
           Run(Pg("initdb") + " -D '" + dir_ + "/data' -U postgres -A trust --no-sync >/dev/null 2>&1") && Start() &&
           Run(Pg("createdb") + " -h '" + dir_ + "' -U postgres maze") && Stop();
  }
  // The command as the cluster's owner.
  std::string Pg(const std::string& tool) const {
    const std::string path = std::string(kBin) + "/" + tool;
    return asRoot_ ? "runuser -u postgres -- " + path : path;
  }
  bool Run(const std::string& cmd, bool check = true) const {
    const int rc = std::system(cmd.c_str());
    return !check || rc == 0;
  }
  std::string dir_;
  bool asRoot_ = false;
};

inline std::unique_ptr<ServerDatabase> ServerDatabase::Make(ServerDatabaseKind kind, const TempDir& scratch) {
  if (kind == ServerDatabaseKind::Sqlite) return std::make_unique<SqliteDatabase>(scratch);
  return PostgresDatabase::Make();
}
